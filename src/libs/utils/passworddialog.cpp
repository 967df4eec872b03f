/*
 * Builds a fixed-size dialog for a password, with an optional user name row, a reveal button and a
 * box for not being asked again. getUserAndPassword() wraps one full round: it consults the
 * decider, runs the dialog and turns the outcome into a pair or nothing.
 */
#include "passworddialog.h"

#include "passwordrevealbutton.h"
#include "softassert.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace Utils {

// Holds plain pointers to the widgets; the dialog owns them as their parent.
class PasswordDialogPrivate
{
public:
    // Stays null when the dialog is built without a user name row; setUser() and user() check for
    // that.
    QLineEdit *m_userNameLineEdit = nullptr;
    QLineEdit *m_passwordLineEdit = nullptr;
    PasswordRevealButton *m_showPasswordButton = nullptr;
    QCheckBox *m_doNotAskAgainCheckBox = nullptr;
};

PasswordDialog::PasswordDialog(const QString &title, const QString &prompt,
                               const QString &doNotAskAgainLabel, bool withUserName, QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<PasswordDialogPrivate>())
{
    setWindowTitle(title);

    auto form = new QFormLayout;
    if (withUserName) {
        d->m_userNameLineEdit = new QLineEdit(this);
        d->m_userNameLineEdit->setObjectName("userNameLineEdit");
        form->addRow(QCoreApplication::translate("Zel::Utils", "User:"), d->m_userNameLineEdit);
    }

    d->m_passwordLineEdit = new QLineEdit(this);
    d->m_passwordLineEdit->setObjectName("passwordLineEdit");
    d->m_passwordLineEdit->setEchoMode(QLineEdit::Password);
    d->m_showPasswordButton = new PasswordRevealButton(this);
    d->m_showPasswordButton->setCheckable(true);
    d->m_showPasswordButton->setAttribute(Qt::WA_Hover);
    d->m_showPasswordButton->setToolTip(QCoreApplication::translate("Zel::Utils", "Show/Hide Password"));
    // Toggling switches just the echo mode, so the typed text is kept.
    connect(d->m_showPasswordButton, &QAbstractButton::toggled, this, [this](bool shown) {
        d->m_passwordLineEdit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });
    auto passwordRow = new QHBoxLayout;
    passwordRow->addWidget(d->m_passwordLineEdit);
    passwordRow->addWidget(d->m_showPasswordButton);
    form->addRow(QCoreApplication::translate("Zel::Utils", "Password:"), passwordRow);

    d->m_doNotAskAgainCheckBox = new QCheckBox(doNotAskAgainLabel, this);
    auto buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto bottomRow = new QHBoxLayout;
    bottomRow->addWidget(d->m_doNotAskAgainCheckBox);
    bottomRow->addWidget(buttons);

    // The nested layouts are created without a parent; adding them to this one gives them their
    // owner.
    auto layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(prompt, this));
    layout->addLayout(form);
    layout->addLayout(bottomRow);

    // The minimum width has to be set before sizeHint() is taken, because the dialog is fixed to
    // that size and the user cannot resize it later.
    d->m_passwordLineEdit->setMinimumWidth(d->m_passwordLineEdit->width() / 2);
    setFixedSize(sizeHint());
}

// Defined here because unique_ptr needs the complete PasswordDialogPrivate to delete it.
PasswordDialog::~PasswordDialog() = default;

void PasswordDialog::setUser(const QString &user)
{
    SOFT_ASSERT(d->m_userNameLineEdit, return);
    d->m_userNameLineEdit->setText(user);
}

QString PasswordDialog::user() const
{
    SOFT_ASSERT(d->m_userNameLineEdit, return {});
    return d->m_userNameLineEdit->text();
}

QString PasswordDialog::password() const
{
    return d->m_passwordLineEdit->text();
}

bool PasswordDialog::isDoNotAskAgainChecked() const
{
    return d->m_doNotAskAgainCheckBox->isChecked();
}

std::optional<QPair<QString, QString>> PasswordDialog::getUserAndPassword(
    const QString &title, const QString &prompt, const QString &doNotAskAgainLabel,
    const QString &userName, const CheckableDecider &decider, QWidget *parent)
{
    // An empty shouldAskAgain counts as a yes, so a default-made decider leads to the dialog.
    if (decider.shouldAskAgain && !decider.shouldAskAgain())
        return std::nullopt;

    PasswordDialog dialog(title, prompt, doNotAskAgainLabel, true, parent);
    dialog.setUser(userName);
    if (dialog.exec() == QDialog::Accepted)
        return qMakePair(dialog.user(), dialog.password());
    // Reached only when the dialog was not accepted: the ticked box is recorded then, whereas
    // together with OK it has no effect. The caller gets the same empty result as when the decider
    // declined.
    if (dialog.isDoNotAskAgainChecked() && decider.doNotAskAgain)
        decider.doNotAskAgain();
    return std::nullopt;
}

} // namespace Utils
