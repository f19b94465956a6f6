#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>

namespace HostPlatform {

// Gives `text` room for at least `capacity` units. A buffer of megabytes is backed by the
// system's large pages where it offers them, so filling it takes a few dozen page faults
// instead of one for every 4 KB: for a text of tens of megabytes written once, those faults
// cost as much as the writing. Call it before the room is written.
void reserveLarge(QString &text, qsizetype capacity);
void reserveLarge(QByteArray &bytes, qsizetype capacity);
// The same for a block of `bytes` just allocated and not yet written (a table of records
// built in place, say).
void backWithLargePages(const void *data, qsizetype bytes);

// Gives the pages of a value's large buffers back to the system a piece at a time, just before
// the value is freed: its texts, byte arrays and lists of plain values that nothing else shares,
// also inside tuples, optionals and owning pointers. Freeing a buffer of tens of megabytes
// unmaps it in one call that holds the process's memory map until every page is dropped, and a
// thread that maps memory meanwhile (the main thread opening a font face, say) waits for all of
// it; a piece dropped here holds the map only briefly, and the unmapping finds little left.
// What the value holds reads as zeros afterwards: call it only on a value about to be freed.
void dropPagesBeforeFree(const QString &text);
void dropPagesBeforeFree(const QByteArray &bytes);
void dropPagesBeforeFree(const void *data, qsizetype bytes);

// The same for a block of any size: the whole pages inside it. A block under the allocator's
// mapping threshold goes back to its arena when freed, its pages still resident until the arena
// hands them out again; the tens of blocks of that size a task frees on its way to a value of
// megabytes (its pieces' parts, say) would stay resident beside that value for as long as it is
// used. One call a block: for blocks of tens of kilobytes, not for each small one.
void dropWholePagesBeforeFree(const void *data, qsizetype bytes);

template<typename T>
    requires std::is_trivially_destructible_v<T>
void dropPagesBeforeFree(const QList<T> &list)
{
    if (list.isDetached())
        dropPagesBeforeFree(list.constData(), list.size() * qsizetype(sizeof(T)));
}

template<typename... Parts>
void dropPagesBeforeFree(const std::tuple<Parts...> &parts);

template<typename T>
void dropPagesBeforeFree(const std::optional<T> &value);

template<typename T>
void dropPagesBeforeFree(const std::unique_ptr<T> &value);

// Values of other kinds are freed as they are.
template<typename Value>
void dropPagesBeforeFree(const Value &)
{
}

template<typename... Parts>
void dropPagesBeforeFree(const std::tuple<Parts...> &parts)
{
    std::apply([](const auto &...part) { (dropPagesBeforeFree(part), ...); }, parts);
}

template<typename T>
void dropPagesBeforeFree(const std::optional<T> &value)
{
    if (value)
        dropPagesBeforeFree(*value);
}

template<typename T>
void dropPagesBeforeFree(const std::unique_ptr<T> &value)
{
    if (value)
        dropPagesBeforeFree(*value);
}

// Sets the allocator up for a process whose pool threads free much of what its main thread
// made. With glibc's fast bins, small blocks freed on the pool wait in them until the main
// thread's next larger allocation merges them all at once (a 20 MB report's nodes held a
// repaint for 15–25 ms); without them each block is merged by the thread that frees it.
// Called once, first thing in main.
void configureAllocator();

// While one lives, the allocator's arenas grow in large steps. Threads that each build their
// part of a large structure at once grow their arenas a few pages at a time, and every step
// takes the process's memory map for writing, which the page faults of all the others wait on
// (a 20 MB XML document parsed in pieces spent a third of its time queued there). Only while
// such a structure is built: past the last guard, an arena trims what is freed into its top as
// before, instead of keeping a large step resident.
class LargeAllocationScope
{
public:
    LargeAllocationScope();
    ~LargeAllocationScope();
    LargeAllocationScope(const LargeAllocationScope &) = delete;
    LargeAllocationScope &operator=(const LargeAllocationScope &) = delete;
};

// Gives the system back, a little later, the memory freed once a large input is gone (an input
// cleared, a screen left). glibc keeps what is freed in its arenas and returns only the top of
// the main one, so a closed input of megabytes, and everything worked out from it, would stay
// resident for the process's life. The trim runs on the pool once nothing has asked for one for
// two seconds: by then the values handed to the pool to be freed are gone, and the user is not
// typing. Main thread only; nothing without an application.
void trimFreedMemorySoon();

} // namespace HostPlatform
