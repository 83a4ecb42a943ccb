// Finding web and e-mail addresses in decoded lines.
#include "link_detection.h"

#include <QTest>
#include <string>

#include "nfo_decoder.h"

Q_DECLARE_METATYPE(std::string)

namespace {

// Line `line` of `bytes` read as code page 437, as the view reads it.
std::u16string Line(const QByteArray& bytes, size_t line = 0) {
  // The line is forced through code page 437, so the box bytes in the fixtures become line-drawing
  // characters rather than whatever auto-detection picks. The line is cut out with lineStarts and
  // LineLength, and line defaults to 0 for one-line fixtures.
  DecodeOptions cp437;
  cp437.encoding = TextEncoding::Cp437;
  const NfoText text = DecodeNfo(std::string_view(bytes.constData(), bytes.size()), cp437);
  return text.Characters(text.lineStarts[line], text.LineLength(line));
}

// The links of a line as "offset,length=target;..." for a readable compare.
QString Describe(const std::u16string& line) {
  // Each link becomes "offset,length=target", joined with ';'. A line with no links gives the
  // empty string, which is what the negative rows expect.
  QStringList parts;
  for (const LinkSpan& link : FindLinks(line)) {
    parts << QString("%1,%2=%3")
                 .arg(link.offset)
                 .arg(link.length)
                 .arg(QString::fromStdString(link.target));
  }
  return parts.join(';');
}

}  // namespace

class LinkDetectionTest : public QObject {
  Q_OBJECT

 private slots:
  void FindsLinks_data() {
    QTest::addColumn<QByteArray>("line");  // code page 437 bytes
    QTest::addColumn<QString>("links");
    QTest::newRow("http") << QByteArray("see http://example.org/a?b=1#c now")
                          << "4,26=http://example.org/a?b=1#c";
    // The target's scheme is lowercased while the host keeps its case.
    QTest::newRow("https, capitals")
        << QByteArray("HTTPS://Example.ORG") << "0,19=https://Example.ORG";
    QTest::newRow("capital scheme, mixed case")
        << QByteArray("go Ftp://ftp.example/x") << "3,19=ftp://ftp.example/x";
    QTest::newRow("ftp with port and user")
        << QByteArray("ftp://anon@ftp.scene.org:21/pub") << "0,31=ftp://anon@ftp.scene.org:21/pub";
    QTest::newRow("www gets http")
        << QByteArray("www.vorn.example") << "0,16=http://www.vorn.example";
    // "mail: " puts the address at 6. The final '.' is dropped, which leaves 29 characters; the
    // target gets "mailto:".
    QTest::newRow("e-mail") << QByteArray("mail: tamsk.v+nfo@vorn-crew.example.")
                            << "6,29=mailto:tamsk.v+nfo@vorn-crew.example";
    QTest::newRow("two links") << QByteArray("www.a.example, x@b.example")
                               << "0,13=http://www.a.example;15,11=mailto:x@b.example";
    QTest::newRow("trailing punctuation")
        << QByteArray("(go to http://a.example/x.) or www.b.example!?")
        << "7,18=http://a.example/x;31,13=http://www.b.example";
    // A closing bracket that matches an opening one inside the link stays part of it.
    QTest::newRow("bracket kept when balanced")
        << QByteArray("http://w.example/wiki/A_(b)") << "0,27=http://w.example/wiki/A_(b)";
    // '<', '>' and '"' end a link, so neither quoted address takes them in.
    QTest::newRow("ends at quote and angle") << QByteArray("<http://a.example>\"www.b.example\"")
                                             << "1,16=http://a.example;19,13=http://www.b.example";
    // Box art beside and around addresses: the box characters end a link
    // and are never part of one.
    QTest::newRow("in a box") << QByteArray("\xBA www.vorn.example \xBA")
                              << "2,16=http://www.vorn.example";
    // The box character glued to the front shifts the offset to 1, and the box characters after
    // the address end it.
    QTest::newRow("box glued on") << QByteArray("\xB3http://a.example\xB3\xC4\xC4\xC4")
                                  << "1,16=http://a.example";
    // Box, shade and block characters never form a link, even where 'w' letters sit among them.
    QTest::newRow("box art only") << QByteArray(
                                         "\xC9\xCD\xCD\xBB \xB0\xB1\xB2\xDB\xDC\xDF w\xFA\xFA"
                                         "w\xFA")
                                  << "";
    QTest::newRow("runs of dots") << QByteArray("....... www....... http://.... ..@.. a@b") << "";
    // A dot leader and a dotted date next to it are not read as a host name.
    QTest::newRow("dot leaders") << QByteArray("Release date ........... 13.12.2026") << "";
    // A host that is empty, has an empty label, or starts with '-' is refused.
    QTest::newRow("no host") << QByteArray("http:// https://a..b ftp://-x.org") << "";
    QTest::newRow("www without a domain") << QByteArray("www.vorn www.x.y1") << "";
    QTest::newRow("inside a word") << QByteArray("xwww.a.example nohttp://a.example") << "";
    // An e-mail address needs text before the '@', a host with a dot after it, and no '.' just
    // before the '@'.
    QTest::newRow("e-mail without a domain") << QByteArray("a@b @x.example a.@b.example") << "";
    // The '@' inside an ftp address's user part does not start a second, mailto link.
    QTest::newRow("user in an address is not an e-mail")
        << QByteArray("ftp://u@h.example") << "0,17=ftp://u@h.example";
  }
  void FindsLinks() {
    QFETCH(QByteArray, line);
    QFETCH(QString, links);
    QCOMPARE(Describe(Line(line)), links);
  }

  // A line wider than the view runs over several rows: its link is still one
  // link, found on the whole line.
  void LinkThatWrapsIsOneLink() {
    // 70 spaces put the address past the view's width. FindLinks still sees the whole line, and
    // the expected length runs to the line's end, so the LF is not part of the line.
    const QByteArray bytes =
        QByteArray(70, ' ') + "http://a-long-host-name.example/with/a/path/that/wraps" + '\n';
    const std::u16string line = Line(bytes);
    const std::vector<LinkSpan> links = FindLinks(line);
    QCOMPARE(links.size(), size_t{1});
    QCOMPARE(links[0].offset, size_t{70});
    QCOMPARE(links[0].length, line.size() - 70);
  }

  // Offsets are cells: a wide character before a link takes two cells but
  // one UTF-16 unit, a wide emoji two cells and two units (a surrogate pair).
  void OffsetsAreCells() {
    const NfoText text = DecodeNfo(
        "\xE4\xB8\xAD \xF0\x9F\x98\x80 www.a.example x\n"
        "\xE4\xB8\xADwww.b.example");
    const std::vector<LinkSpan> first = FindLinksInLine(text, 0);
    QCOMPARE(first.size(), size_t{1});
    QCOMPARE(first[0].offset, size_t{6});
    QCOMPARE(first[0].length, size_t{13});
    const std::vector<LinkSpan> second = FindLinksInLine(text, 1);
    QCOMPARE(second.size(), size_t{1});
    QCOMPARE(second[0].offset, size_t{2});
  }

  void OpensOnlyWebAndMail_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("openable");
    // http, https, ftp and mailto can be opened whatever their case; other schemes, and a scheme
    // with nothing after it, cannot.
    QTest::newRow("http") << "http://a.example" << true;
    QTest::newRow("https") << "https://a.example" << true;
    QTest::newRow("ftp") << "ftp://a.example" << true;
    QTest::newRow("mailto") << "mailto:a@b.example" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("scheme only") << "http://" << false;
    QTest::newRow("capital scheme") << "HTTP://a.example" << true;
    QTest::newRow("capital mailto") << "MailTo:a@b.example" << true;
    QTest::newRow("capital file") << "FILE:///etc/passwd" << false;
  }
  void OpensOnlyWebAndMail() {
    QFETCH(QString, target);
    QFETCH(bool, openable);
    // IsOpenableLink takes a std::string, so the target is converted from QString first.
    QCOMPARE(IsOpenableLink(target.toStdString()), openable);
  }
};

QTEST_GUILESS_MAIN(LinkDetectionTest)
#include "link_detection_test.moc"
