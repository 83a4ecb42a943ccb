// The real dialogs: Qt's file dialog, colour dialog and message box.
#pragma once

#include "shell_dialogs.h"

// Hands each ShellDialogs call to the matching Qt dialog, so the main window runs real dialogs
// while tests can supply another ShellDialogs instead.
class QtShellDialogs : public ShellDialogs {
 public:
  std::optional<QString> ChooseFile(QWidget* parent, const QString& previousFile,
                                    const QString& folder, const QStringList& filters) override;
  // The filter index returned is 0 when the chosen filter cannot be found in `filters`.
  std::optional<SaveChoice> ChooseSaveFile(QWidget* parent, const QString& suggestedFile,
                                           const QStringList& filters) override;
  std::optional<QColor> ChooseColor(QWidget* parent, const QColor& initial) override;
  void ShowError(QWidget* parent, const QString& text, const QString& title) override;
  void ShowInformation(QWidget* parent, const QString& text, const QString& title) override;
};
