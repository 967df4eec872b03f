#pragma once

#include <QList>
#include <QString>

namespace Utils {

class NameValueDictionary;

// One change to a dictionary. Values may refer to variables of the
// dictionary as $(NAME) or ${NAME}; path lists are joined with ":".
class NameValueItem
{
public:
    enum Operation : char { SetEnabled, Unset, Prepend, Append, SetDisabled };

    NameValueItem() = default;
    NameValueItem(const QString &name, const QString &value, Operation operation = SetEnabled)
        : name(name), value(value), operation(operation)
    {}

    void apply(NameValueDictionary *dictionary) const;

    friend bool operator==(const NameValueItem &a, const NameValueItem &b)
    {
        return a.operation == b.operation && a.name == b.name && a.value == b.value;
    }

    QString name;
    QString value;
    Operation operation = Unset;
};

using NameValueItems = QList<NameValueItem>;

} // namespace Utils
