/*
 * Implements ShellDialogs with Qt's own modal dialogs. Each method builds or calls one dialog,
 * blocks until the user closes it, and turns a cancel into an empty optional. File paths come back
 * made absolute through QFileInfo.
 */
#include "qt_shell_dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

std::optional<QString> QtShellDialogs::ChooseFile(QWidget* parent, const QString& previousFile,
                                                  const QString& folder,
                                                  const QStringList& filters) {
  QFileDialog dialog(parent);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // The filter list shows only each filter's name, not its patterns.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setNameFilters(filters);
  if (!filters.isEmpty()) dialog.selectNameFilter(filters.front());
  // A previous file wins over the folder: the dialog opens in that file's folder with the file
  // already selected.
  if (!previousFile.isEmpty()) {
    dialog.setDirectory(QFileInfo(previousFile).absolutePath());
    dialog.selectFile(previousFile);
  } else if (!folder.isEmpty()) {
    dialog.setDirectory(folder);
  }
  // A cancelled dialog, or one that gives no file, yields nothing.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QFileInfo(dialog.selectedFiles().front()).absoluteFilePath();
}

std::optional<ShellDialogs::SaveChoice> QtShellDialogs::ChooseSaveFile(QWidget* parent,
                                                                       const QString& suggestedFile,
                                                                       const QStringList& filters) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(filters);
  if (!filters.isEmpty()) dialog.selectNameFilter(filters.front());
  // The suggestion is split so the dialog opens in its folder with only its name in the name
  // field.
  dialog.setDirectory(QFileInfo(suggestedFile).absolutePath());
  dialog.selectFile(QFileInfo(suggestedFile).fileName());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // indexOf gives -1 when the chosen filter is not in `filters` (for instance, an empty list), and
  // max turns that into 0, the first filter; choosing the second of three gives 1.
  return SaveChoice{
      QFileInfo(dialog.selectedFiles().front()).absoluteFilePath(),
      static_cast<int>(std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter())))};
}

std::optional<QColor> QtShellDialogs::ChooseColor(QWidget* parent, const QColor& initial) {
  const QColor color = QColorDialog::getColor(initial, parent);
  // getColor returns an invalid colour when the user cancels.
  if (!color.isValid()) return std::nullopt;
  return color;
}

void QtShellDialogs::ShowError(QWidget* parent, const QString& text, const QString& title) {
  QMessageBox::critical(parent, title, text, QMessageBox::Ok);
}

void QtShellDialogs::ShowInformation(QWidget* parent, const QString& text, const QString& title) {
  QMessageBox::information(parent, title, text, QMessageBox::Ok);
}
