#pragma once

#include <QDialog>
#include <QPair>

#include <functional>
#include <memory>
#include <optional>

namespace Utils {

// Lets a dialog skip asking (shouldAskAgain false) and records the user's
// wish not to be asked again (doNotAskAgain).
struct CheckableDecider
{
    std::function<bool()> shouldAskAgain;
    std::function<void()> doNotAskAgain;
};

class PasswordDialogPrivate;

// Asks for a user name and a password.
class PasswordDialog : public QDialog
{
    Q_OBJECT

public:
    PasswordDialog(const QString &title, const QString &prompt, const QString &doNotAskAgainLabel,
                   bool withUserName, QWidget *parent = nullptr);
    ~PasswordDialog() override;

    void setUser(const QString &user);
    QString user() const;
    QString password() const;
    bool isDoNotAskAgainChecked() const;

    // The user's answer, or nothing when the dialog was cancelled or the
    // decider says not to ask.
    static std::optional<QPair<QString, QString>> getUserAndPassword(const QString &title,
                                                                     const QString &prompt,
                                                                     const QString &doNotAskAgainLabel,
                                                                     const QString &userName,
                                                                     const CheckableDecider &decider,
                                                                     QWidget *parent);

private:
    std::unique_ptr<PasswordDialogPrivate> d;
};

} // namespace Utils
