#include "common/japanese_collation.h"

#include <QCollator>
#include <QLocale>

namespace lumenset {

int CompareJapanese(const QString &a, const QString &b)
{
    // A collator is costly to make and not safe to share between threads.
    thread_local const QCollator collator{QLocale(QLocale::Japanese, QLocale::Japan)};
    return collator.compare(a, b);
}

} // namespace lumenset
