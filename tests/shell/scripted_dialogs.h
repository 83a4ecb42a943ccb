// Dialogs that answer from a script and record how they were asked, so the
// window's commands can be tested without a modal dialog.
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "shell_dialogs.h"

class ScriptedDialogs : public ShellDialogs {
 public:
  struct FileQuestion {
    QString previousFile;
    QString folder;
    QStringList filters;
  };
  struct Message {
    QString text;
    QString title;
  };

  // Answers given in turn; an unscripted question is answered with a cancel
  // and counted.
  std::deque<std::optional<QString>> fileAnswers;
  std::deque<std::optional<QColor>> colorAnswers;
  std::deque<std::optional<SaveChoice>> saveAnswers;

  std::vector<FileQuestion> fileQuestions;
  std::vector<FileQuestion> saveQuestions;  // previousFile is the suggested file
  std::vector<QColor> colorQuestions;  // the colour each dialog opened on
  std::vector<Message> errors;
  std::vector<Message> informations;
  int unscripted = 0;

  std::optional<QString> ChooseFile(QWidget*, const QString& previousFile, const QString& folder,
                                    const QStringList& filters) override {
    fileQuestions.push_back({previousFile, folder, filters});
    return Next(fileAnswers);
  }
  std::optional<SaveChoice> ChooseSaveFile(QWidget*, const QString& suggestedFile,
                                           const QStringList& filters) override {
    saveQuestions.push_back({suggestedFile, {}, filters});
    return Next(saveAnswers);
  }
  std::optional<QColor> ChooseColor(QWidget*, const QColor& initial) override {
    colorQuestions.push_back(initial);
    return Next(colorAnswers);
  }
  void ShowError(QWidget*, const QString& text, const QString& title) override {
    errors.push_back({text, title});
  }
  void ShowInformation(QWidget*, const QString& text, const QString& title) override {
    informations.push_back({text, title});
  }

 private:
  template <typename T>
  std::optional<T> Next(std::deque<std::optional<T>>& answers) {
    if (answers.empty()) {
      ++unscripted;
      return std::nullopt;
    }
    std::optional<T> answer = answers.front();
    answers.pop_front();
    return answer;
  }
};
