// Dialog 207 "Open URL" (one address) and dialog 529 "Add URLs" (one address
// per line), each with a link that puts an example address in.
#pragma once

#include <QDialog>
#include <QString>

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QPlainTextEdit;

namespace player {

inline constexpr int kOpenUrlDialogId = 207;
inline constexpr int kAddUrlsDialogId = 529;
inline constexpr int kIdUrlCombo = 1031;
inline constexpr int kIdUrlsEdit = 1003;
inline constexpr int kIdExampleLink = 2173;

class COpenUrlDialog : public QDialog {
    Q_OBJECT
public:
    COpenUrlDialog(const QString& exampleUrl, QWidget* parent = nullptr);
    QString Url() const;  // trimmed
    void UseExample();    // what the example link does

private:
    QString example_;
    QComboBox* url_;
};

class CAddUrlsDialog : public QDialog {
    Q_OBJECT
public:
    CAddUrlsDialog(const QString& exampleUrl, QWidget* parent = nullptr);
    // Every line trimmed of white space, empty ones left out.
    std::vector<std::string> Urls() const;
    void UseExample();

private:
    QString example_;
    QPlainTextEdit* urls_;
};

// The address typed; none when cancelled or left empty.
std::optional<std::string> RunOpenUrlDialog(QWidget* parent, const QString& exampleUrl);
// The addresses typed, possibly none; nothing when cancelled.
std::optional<std::vector<std::string>> RunAddUrlsDialog(QWidget* parent, const QString& exampleUrl);

}  // namespace player
