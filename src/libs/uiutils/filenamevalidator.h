#pragma once

#include <QString>
#include <QValidator>
#include <QtQmlIntegration/qqmlintegration.h>

namespace UiUtils {

// Validates the base name of a file: characters no file name can hold are
// Invalid; blank or dotted ends, reserved device names and a clash with a
// file in `path` are Intermediate.
class FileNameValidator : public QValidator
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(QString originalFileBaseName READ originalFileBaseName WRITE setOriginalFileBaseName
                   NOTIFY originalFileBaseNameChanged)

public:
    explicit FileNameValidator(QObject *parent = nullptr);

    QString path() const { return m_path; }
    void setPath(const QString &path);
    QString originalFileBaseName() const { return m_originalFileBaseName; }
    void setOriginalFileBaseName(const QString &name);

    State validate(QString &input, int &position) const override;
    void fixup(QString &input) const override;

signals:
    void pathChanged();
    void originalFileBaseNameChanged();

private:
    QString m_path;
    QString m_originalFileBaseName;
};

} // namespace UiUtils
