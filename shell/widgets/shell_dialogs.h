// The modal dialogs the main window runs, behind an interface so that tests
// can script the answers instead of blocking on a real dialog.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

class ShellDialogs {
 public:
  virtual ~ShellDialogs() = default;
  // Runs the open-file dialog, offering `filters` ("Name (*.a *.b)", the
  // first one selected) and starting from `previousFile` when it is not
  // empty, else in `folder` when that is not empty. Gives the confirmed
  // file's full path, or nothing on cancel.
  virtual std::optional<QString> ChooseFile(QWidget* parent, const QString& previousFile,
                                            const QString& folder, const QStringList& filters) = 0;
  // Runs the save-file dialog, offering `filters` (the first one selected)
  // and suggesting `suggestedFile`. Gives the confirmed path and the index of
  // the filter chosen, or nothing on cancel.
  struct SaveChoice {
    QString path;
    int filter = 0;
  };
  virtual std::optional<SaveChoice> ChooseSaveFile(QWidget* parent, const QString& suggestedFile,
                                                   const QStringList& filters) = 0;
  // Runs the colour dialog opened on `initial`. Gives the confirmed colour, or
  // nothing on cancel.
  virtual std::optional<QColor> ChooseColor(QWidget* parent, const QColor& initial) = 0;
  // A message box with the error icon and one OK button.
  virtual void ShowError(QWidget* parent, const QString& text, const QString& title) = 0;
  // A message box with the information icon and one OK button.
  virtual void ShowInformation(QWidget* parent, const QString& text, const QString& title) = 0;
};

// The open-file dialog of the main window: it keeps the last confirmed file
// name between uses, and a cancel leaves that name as it was. Until it holds
// a file it starts in InitialDir (when set).
struct TOpenDialog {
  QString FileName;
  QString InitialDir;
  QStringList Filter;
  bool Execute(ShellDialogs& dialogs, QWidget* parent) {
    const std::optional<QString> chosen = dialogs.ChooseFile(parent, FileName, InitialDir, Filter);
    if (chosen) FileName = *chosen;
    return chosen.has_value();
  }
};

// The colour dialog of the main window: it opens on Color, which the colour
// commands set to the colour being changed.
struct TColorDialog {
  QColor Color{Qt::black};
  bool Execute(ShellDialogs& dialogs, QWidget* parent) {
    const std::optional<QColor> chosen = dialogs.ChooseColor(parent, Color);
    if (chosen) Color = *chosen;
    return chosen.has_value();
  }
};
