#pragma once

#include <QCollator>
#include <QCollatorSortKey>
#include <QString>
#include <QStringView>

namespace HostPlatform {

// The platform's localized standard comparison, the order a file browser gives names:
// case-insensitive and locale-aware, digit runs compared by value (line2 before
// line10), and strings that differ only in case in a fixed order. Build one per sort;
// it is not shared between threads.
class StandardOrder
{
public:
    StandardOrder();

    int compare(QStringView a, QStringView b) const;
    bool operator()(QStringView a, QStringView b) const { return compare(a, b) < 0; }

    // A text's place in the order worked out once, for sorting many texts: keys compare as
    // their texts do. `text` must outlive the key.
    struct Key
    {
        QCollatorSortKey caseless;
        QCollatorSortKey cased;
        QStringView text;
    };
    Key key(const QString &text) const;
    static int compare(const Key &a, const Key &b);

private:
    QCollator m_caseless;
    QCollator m_cased;
};

} // namespace HostPlatform
