#include "Engines/JSON/QelJSON.h"

#include "Engines/Text/QelNumberText_p.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/JsonReader.h"
#include "HostPlatform/JsonStringStretches.h"
#include "HostPlatform/LargeBuffers.h"
#include "HostPlatform/NestingLimit.h"
#include "HostPlatform/ParallelPieces.h"

#include <QHash>
#include <QIODevice>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace DesktopWorkspace {

namespace QelUnicode = HostPlatform::JsonUnicode;
namespace QelJSONString = HostPlatform::JsonString;

// --- Storage ---------------------------------------------------------------------------
//
// A string, array or object keeps only the QArrayData header of its Qt container and
// the element count, so the container can be rebuilt from the value alone. Arrays and
// objects get storage of their own whose data starts at the header's data start; a
// string also keeps its offset from there (the parser packs many strings into one
// block), and a string without a header (raw data) is copied first.

struct QelJSON::Storage
{
    // The least elements of a container worth a thread of their own to move or free.
    static constexpr qsizetype elementsPerPiece = qsizetype(1) << 16;

    template <typename T>
    static T *dataStart(void *header) noexcept
    {
        using Data = QTypedArrayData<T>;
        return Data::dataStart(static_cast<QArrayData *>(header),
                               alignof(typename Data::AlignmentDummy));
    }

    // Takes over the data of `text` (a short one is copied into the value instead).
    static void adoptString(QelJSON &value, QString &text)
    {
        if (text.size() <= inlineCapacity) {
            std::memcpy(value.m_bytes, text.constData(), size_t(text.size()) * 2);
            value.m_inlineLength = quint8(text.size() + 1);
            return;
        }
        const auto offsetOf = [](const QStringPrivate &p) {
            return p.d ? p.ptr - dataStart<char16_t>(p.d) : qsizetype(-1);
        };
        if (const qsizetype offset = offsetOf(text.data_ptr()); offset < 0 || offset > sharedOffsetLimit)
            text = QString(text.constData(), text.size());
        auto &q = text.data_ptr();
        Q_ASSERT(q.size <= qsizetype(std::numeric_limits<quint32>::max()));
        value.setPayloadData(q.d);
        value.setPayloadSize(quint32(q.size));
        value.setPayloadOffset(quint16(offsetOf(q)));
        q.d = nullptr;
        q.ptr = nullptr;
        q.size = 0;
    }

    // The same for Latin-1 text.
    static void adoptLatin1(QelJSON &value, QByteArray &text)
    {
        if (text.size() <= inlineLatin1Capacity) {
            std::memcpy(value.m_bytes, text.constData(), size_t(text.size()));
            value.m_inlineLength = quint8(inlineLatin1 | (text.size() + 1));
            return;
        }
        const auto offsetOf = [](const QByteArrayData &p) {
            return p.d ? p.ptr - dataStart<char>(p.d) : qsizetype(-1);
        };
        if (const qsizetype offset = offsetOf(text.data_ptr()); offset < 0 || offset > sharedOffsetLimit)
            text = QByteArray(text.constData(), text.size());
        auto &q = text.data_ptr();
        Q_ASSERT(q.size <= qsizetype(std::numeric_limits<quint32>::max()));
        value.setPayloadData(q.d);
        value.setPayloadSize(quint32(q.size));
        value.setPayloadOffset(quint16(offsetOf(q)));
        value.m_inlineLength = sharedLatin1;
        q.d = nullptr;
        q.ptr = nullptr;
        q.size = 0;
    }

    // Exactly sized storage of the value's own for `count` elements, their room returned
    // (none for none).
    template <typename T>
    static T *allocateElements(QelJSON &value, qsizetype count)
    {
        value.setPayloadSize(quint32(count));
        if (count == 0) {
            value.setPayloadData(nullptr);
            return nullptr;
        }
        Q_ASSERT(count <= qsizetype(std::numeric_limits<quint32>::max()));
        QTypedArrayData<T> *const header = QTypedArrayData<T>::allocate(count).first;
        Q_CHECK_PTR(header);
        value.setPayloadData(header);
        return dataStart<T>(header); // see exactKeyBuffer
    }

    // Builds the value's own exactly sized storage from a range of elements.
    template <typename T, typename Iterator>
    static void adoptRange(QelJSON &value, Iterator first, Iterator last)
    {
        const auto count = qsizetype(std::distance(first, last));
        T *d = allocateElements<T>(value, count);
        // The bulk of a large document is megabytes of elements: they move side by side,
        // each thread touching the fresh pages of its own part.
        if constexpr (std::random_access_iterator<Iterator>) {
            if (const qsizetype pieces = HostPlatform::pieceCount(count, elementsPerPiece); pieces > 1) {
                HostPlatform::runPieces(pieces, [&](qsizetype k) {
                    for (qsizetype i = count * k / pieces, to = count * (k + 1) / pieces; i < to; ++i)
                        new (d + i) T(first[i]);
                });
                return;
            }
        }
        for (; first != last; ++first)
            new (d++) T(*first);
    }

    // The same from the elements of `parts` in turn, the parts shared out among threads and
    // each freed once moved. Their pages are given back first: a part of tens of kilobytes
    // would go back to its arena still resident, and the parts of a long array, as large
    // together as the storage they moved into, would stay beside the tree while it is written.
    template <typename T>
    static void adoptParts(QelJSON &value, std::span<std::vector<T> *const> parts)
    {
        std::vector<qsizetype> offsets{0};
        for (const std::vector<T> *part : parts)
            offsets.push_back(offsets.back() + qsizetype(part->size()));
        T *const d = allocateElements<T>(value, offsets.back());
        HostPlatform::runPiecesOn(qsizetype(parts.size()), HostPlatform::pieceThreads(), [&](qsizetype k) {
            std::vector<T> &part = *parts[size_t(k)];
            T *to = d + offsets[size_t(k)];
            for (T &element : part)
                new (to++) T(std::move(element));
            part.clear();
            HostPlatform::dropWholePagesBeforeFree(part.data(), qsizetype(part.capacity() * sizeof(T)));
            std::vector<T>().swap(part);
        });
    }

    // A container sharing the value's data (one more reference); a copy of a pooled one.
    template <typename Container, typename T = typename Container::value_type>
    static Container share(const QelJSON &value)
    {
        void *const header = value.payloadData();
        if (!header)
            return Container();
        if (value.isPooled()) {
            const T *first = nullptr;
            if constexpr (std::is_same_v<T, QelJSON>)
                first = value.items().data();
            else
                first = value.members().data();
            return Container(first, first + value.payloadSize());
        }
        static_cast<QArrayData *>(header)->ref();
        return Container(QArrayDataPointer<T>(static_cast<QTypedArrayData<T> *>(header),
                                              dataStart<T>(header), value.payloadSize()));
    }

    static QString shareString(const QelJSON &value)
    {
        void *const header = value.payloadData();
        if (!header)
            return QString();
        static_cast<QArrayData *>(header)->ref();
        return QString(QStringPrivate(static_cast<QTypedArrayData<char16_t> *>(header),
                                      dataStart<char16_t>(header) + value.payloadOffset(),
                                      value.payloadSize()));
    }

    // Whether `text` can serve as a key's buffer as it is (see Key), and a copy that can.
    static bool isExactKeyBuffer(const QString &text) noexcept;
    static QTypedArrayData<char16_t> *exactKeyBuffer(QStringView text);

    // Drops the value's reference.
    template <typename T>
    static void drop(QelJSON &value) noexcept
    {
        // Rebuilding the container without a new reference hands ours to it.
        QArrayDataPointer<T> p(static_cast<QTypedArrayData<T> *>(value.payloadData()),
                               dataStart<T>(value.payloadData()), value.payloadSize());
        Q_UNUSED(p)
    }
};

// --- Pool ------------------------------------------------------------------------------
//
// A GeoJSON feature is ten small containers; with an allocation and a Qt array header
// each they took three times the text they came from. Blocks are aligned to their size,
// so an element's pool is found from its address alone. An element moved into the pool
// hands its reference over: one to a container of the same pool is dropped (the pool
// lives while any value outside it points in, and frees everything at once), any other
// the pool keeps until it goes, once per string block and key buffer where it can tell.

class QelJSON::Pool
{
public:
    static constexpr size_t blockSize = size_t(256) << 10;
    // Larger containers get storage of their own.
    static constexpr size_t largestContainer = 4096;

    // With one reference, the creator's.
    static Pool *create() { return new Pool; }

    static Pool *of(const void *element) noexcept
    {
        return reinterpret_cast<const Block *>(quintptr(element) & ~quintptr(blockSize - 1))->pool;
    }

    void ref() noexcept { m_refs.fetch_add(1, std::memory_order_relaxed); }
    void deref() noexcept
    {
        if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    // A container with storage of its own holds a reference to the pool of each element it
    // keeps; moved into a container of that pool, it would be held by the pool in turn, and
    // neither would ever be freed (a document of one long array under a key stayed for the
    // process's life). Its parent gets storage of its own instead, and so on up to the root.
    static bool mayHold(const QelJSON &value) noexcept
    {
        return !(value.isArray() || value.isObject()) || !value.payloadData() || value.isPooled();
    }

    // Room for `bytes`, a multiple of 8 and at most largestContainer.
    void *allocate(size_t bytes)
    {
        if (size_t(m_end - m_next) < bytes)
            startBlock();
        void *const room = m_next;
        m_next += bytes;
        return room;
    }

    // Takes over the reference of `value`, whose bytes were copied into the pool.
    void adopt(QelJSON &&value)
    {
        QelJSON taken(std::move(value));
        if (!taken.hasSharedStorage() || !taken.payloadData())
            return;
        void *const data = taken.payloadData();
        const bool string = taken.m_kind == Kind::String || taken.m_kind == Kind::Number;
        // Leaving `taken` to its destructor drops a reference the pool holds otherwise.
        if (taken.isPooled() ? of(data) == this : string && (data == m_heldBlocks[0] || data == m_heldBlocks[1]))
            return;
        if (string)
            m_heldBlocks[taken.m_inlineLength & sharedLatin1 ? 1 : 0] = data;
        m_held.push_back(std::move(taken));
    }

    // An array or object of `elements` (at most largestContainer bytes), moved in.
    template <typename T>
    QelJSON container(Kind kind, std::span<T> elements)
    {
        if (elements.size() == 1) {
            std::optional<QelJSON> packed;
            if constexpr (std::is_same_v<T, Member>)
                packed = wrapped(kind, elements[0].value, &elements[0].key);
            else
                packed = wrapped(kind, elements[0], nullptr);
            if (packed)
                return std::move(*packed);
        }
        T *const data = static_cast<T *>(allocate(elements.size_bytes()));
        T *d = data;
        for (T &element : elements) {
            std::memcpy(static_cast<void *>(d++), &element, sizeof element);
            adopt(std::move(element));
        }
        QelJSON value;
        value.m_kind = kind;
        value.m_inlineLength = pooled;
        value.setPayloadData(data);
        value.setPayloadSize(quint32(elements.size()));
        ref();
        return value;
    }

    // One array or object of the elements of `parts` in turn, with storage of its own (the
    // pieces of a long array read side by side), the parts moved into place side by side and
    // freed.
    template <typename T>
    static QelJSON joined(Kind kind, std::span<std::vector<T> *const> parts)
    {
        QelJSON value;
        value.m_kind = kind;
        Storage::adoptParts<T>(value, parts);
        return value;
    }

    // The containers of `child`, itself a container of one element just made here, and one
    // more around it with `key` (an array without), as a packed run (see Chain). None for
    // any other child, or when the run cannot grow where it lies: it grows in place, and
    // only while nothing was allocated after it.
    std::optional<QelJSON> wrapped(Kind kind, QelJSON &child, Key *key);

    // The packed runs of one-element containers.
    struct Chain;

    // Keeps the elements built for a packed run, `block` from std::malloc, until the pool goes.
    void keepBuilt(void *block) noexcept
    {
        void *head = m_built.load(std::memory_order_relaxed);
        do
            std::memcpy(block, &head, sizeof head);
        while (!m_built.compare_exchange_weak(head, block, std::memory_order_release, std::memory_order_relaxed));
    }

    void adopt(Member &&member)
    {
        adopt(std::move(member.key));
        adopt(std::move(member.value));
    }

    void adopt(Key &&key)
    {
        Key taken(std::move(key));
        if (taken.isEmpty())
            return;
        const void *const data = taken.view().data();
        const void *&slot = m_heldKeys[(quintptr(data) >> 4) % m_heldKeys.size()];
        if (slot == data)
            return;
        slot = data;
        m_keys.push_back(std::move(taken));
    }

private:
    struct alignas(16) Block
    {
        Pool *pool;
    };

    // Blocks come in runs of growing length, a run one allocation: the pieces of a document
    // of tens of MB are read on several threads, and every allocation of a block took the
    // process's memory map (to map it, or to grow an arena) while the other threads waited
    // to fault in their pages; the runs take a dozen such waits where blocks took hundreds.
    void startBlock()
    {
        constexpr size_t longestRun = 16;
        if (m_runEnd - m_runNext < qsizetype(blockSize)) {
            if (m_runs.size() == m_runs.capacity())
                m_runs.reserve(std::max<size_t>(16, 2 * m_runs.size()));
            const size_t blocks = std::min(longestRun, size_t(1) << std::min<size_t>(m_runs.size(), 4));
            auto *const run = static_cast<char *>(std::aligned_alloc(blockSize, blockSize * blocks));
            if (!run)
                throw std::bad_alloc();
            m_runs.push_back(run);
            m_runNext = run;
            m_runEnd = run + blockSize * blocks;
        }
        auto *const block = reinterpret_cast<Block *>(m_runNext);
        m_runNext += blockSize;
        block->pool = this;
        m_next = reinterpret_cast<char *>(block + 1);
        m_end = reinterpret_cast<char *>(block) + blockSize;
    }

    Pool() = default;
    ~Pool()
    {
        // Nothing held lives in the blocks, so it can go first.
        m_held.clear();
        m_keys.clear();
        for (char *run : m_runs)
            std::free(run);
        for (void *block = m_built.load(std::memory_order_acquire); block;) {
            void *next;
            std::memcpy(&next, block, sizeof next);
            std::free(block);
            block = next;
        }
    }

    std::atomic<qsizetype> m_refs{1};
    std::vector<char *> m_runs;
    char *m_runNext = nullptr;
    char *m_runEnd = nullptr;
    char *m_next = nullptr;
    char *m_end = nullptr;
    std::vector<QelJSON> m_held;
    std::vector<Key> m_keys;
    // The last string blocks, UTF-16 and Latin-1, and a few key buffers, held.
    std::array<void *, 2> m_heldBlocks{};
    std::array<const void *, 64> m_heldKeys{};
    // The elements built for packed runs, a list through each block's first bytes.
    std::atomic<void *> m_built{nullptr};
};

// --- Runs of one-element containers ----------------------------------------------------
//
// A value wrapped in containers of one element each (`{"a": [{"b": …}]}`, twenty deep)
// took a pooled element per container, sixteen bytes an array and twenty-four an object:
// such a document's tree alone was nearly four times its text. The pool packs a run of
// them into one record instead: the elements built on demand (null until asked for), the
// innermost value, then for each container, innermost first, its key or a mark for an
// array. The value of the container L levels up points at the record with level L. The
// writer walks the record as it is; items() and members() build the containers' elements
// when first asked, all of a record's at once, and the pool keeps them until it goes.

struct QelJSON::Pool::Chain
{
    static constexpr size_t headerBytes = sizeof(void *) + sizeof(QelJSON);
    static constexpr size_t wrapperBytes = sizeof(QelJSON::Key);
    static constexpr quint16 longest = 0xFFFF;

    static size_t recordBytes(size_t levels) noexcept { return headerBytes + wrapperBytes * levels; }
    // 0 for any value but a container of a packed run.
    static quint16 level(const QelJSON &value) noexcept { return value.isPooled() ? value.payloadOffset() : 0; }
    static char *record(const QelJSON &value) noexcept { return static_cast<char *>(value.payloadData()); }
    static std::atomic<void *> &built(char *record) noexcept
    {
        return *std::launder(reinterpret_cast<std::atomic<void *> *>(record));
    }
    static const QelJSON &innermost(const char *record) noexcept
    {
        return *reinterpret_cast<const QelJSON *>(record + sizeof(void *));
    }
    // The key (or array mark) of the container i + 1 levels above the innermost value.
    static const char *wrapper(const char *record, size_t i) noexcept
    {
        return record + headerBytes + wrapperBytes * i;
    }
    static char *wrapper(char *record, size_t i) noexcept { return record + headerBytes + wrapperBytes * i; }
    static bool isArray(const char *wrapper) noexcept
    {
        quintptr mark;
        std::memcpy(&mark, wrapper, sizeof mark);
        return mark == arrayMark;
    }
    static void putArrayMark(char *wrapper) noexcept { std::memcpy(wrapper, &arrayMark, sizeof arrayMark); }
    static const QelJSON::Key &key(const char *wrapper) noexcept
    {
        return *reinterpret_cast<const QelJSON::Key *>(wrapper);
    }
    // The bytes of the container's value at `level` of the record, holding no reference.
    static void putValue(char *to, char *record, quint16 level) noexcept
    {
        QelJSON value;
        value.m_kind = isArray(wrapper(record, level - 1u)) ? QelJSON::Kind::Array : QelJSON::Kind::Object;
        value.m_inlineLength = QelJSON::pooled;
        value.setPayloadData(record);
        value.setPayloadSize(1);
        value.setPayloadOffset(level);
        std::memcpy(static_cast<void *>(to), &value, sizeof value);
        value.m_kind = QelJSON::Kind::Null;
    }
    // The one element of a container of a packed run, built (once per record) as a pooled
    // container keeps it: an array's element, or an object's member.
    static const void *element(const QelJSON &value) noexcept;

    // A key is a pointer to a buffer, never odd.
    static constexpr quintptr arrayMark = 1;
};

std::optional<QelJSON> QelJSON::Pool::wrapped(Kind kind, QelJSON &child, Key *key)
{
    if (!child.isPooled() || of(child.payloadData()) != this)
        return std::nullopt;
    char *record = nullptr;
    char *added = nullptr;
    quint16 level = 0;
    if (const quint16 below = child.payloadOffset()) {
        record = static_cast<char *>(child.payloadData());
        if (below == Chain::longest || record + Chain::recordBytes(below) != m_next
            || size_t(m_end - m_next) < Chain::wrapperBytes
            || Chain::built(record).load(std::memory_order_relaxed))
            return std::nullopt;
        added = m_next;
        m_next += Chain::wrapperBytes;
        level = quint16(below + 1);
    } else {
        const bool array = child.m_kind == Kind::Array;
        const size_t elementBytes = array ? sizeof(QelJSON) : sizeof(Member);
        char *const element = static_cast<char *>(child.payloadData());
        if (child.payloadSize() != 1 || element + elementBytes != m_next)
            return std::nullopt;
        // The element's bytes move into the record, what they hold still kept by the pool.
        alignas(8) char moved[sizeof(Member)];
        std::memcpy(moved, element, elementBytes);
        m_next = element;
        record = static_cast<char *>(allocate(Chain::recordBytes(2)));
        new (record) std::atomic<void *>(nullptr);
        char *const inner = Chain::wrapper(record, 0);
        if (array) {
            std::memcpy(record + sizeof(void *), moved, sizeof(QelJSON));
            Chain::putArrayMark(inner);
        } else {
            std::memcpy(inner, moved, sizeof(Key));
            std::memcpy(record + sizeof(void *), moved + sizeof(Key), sizeof(QelJSON));
        }
        added = inner + Chain::wrapperBytes;
        level = 2;
    }
    if (key) {
        std::memcpy(static_cast<void *>(added), static_cast<const void *>(key), sizeof(Key));
        adopt(std::move(*key));
    } else {
        Chain::putArrayMark(added);
    }
    adopt(std::move(child));
    QelJSON value;
    value.m_kind = kind;
    value.m_inlineLength = pooled;
    value.setPayloadData(record);
    value.setPayloadSize(1);
    value.setPayloadOffset(level);
    ref();
    return value;
}

const void *QelJSON::Pool::Chain::element(const QelJSON &value) noexcept
{
    char *const r = record(value);
    const quint16 levels = level(value);
    // A block: the next block, the number of levels built, then one element a level.
    constexpr size_t blockHeader = 2 * sizeof(void *);
    constexpr size_t slotBytes = sizeof(QelJSON::Member);
    const auto levelsOf = [](const void *block) {
        size_t n;
        std::memcpy(&n, static_cast<const char *>(block) + sizeof(void *), sizeof n);
        return n;
    };
    std::atomic<void *> &slot = built(r);
    void *block = slot.load(std::memory_order_acquire);
    // Values reach the inner levels only through the outermost one's elements, so the
    // first to ask is the outermost; a longer run is built anew all the same.
    while (!block || levelsOf(block) < levels) {
        auto *const fresh = static_cast<char *>(std::malloc(blockHeader + slotBytes * levels));
        Q_CHECK_PTR(fresh);
        const size_t n = levels;
        std::memcpy(fresh + sizeof(void *), &n, sizeof n);
        for (quint16 i = 0; i < levels; ++i) {
            char *const to = fresh + blockHeader + slotBytes * i;
            const char *const w = wrapper(r, i);
            char *const child = isArray(w) ? to : to + sizeof(QelJSON::Key);
            if (!isArray(w))
                std::memcpy(to, w, sizeof(QelJSON::Key));
            if (i == 0)
                std::memcpy(child, static_cast<const void *>(&innermost(r)), sizeof(QelJSON));
            else
                putValue(child, r, i);
        }
        if (slot.compare_exchange_strong(block, fresh, std::memory_order_acq_rel, std::memory_order_acquire)) {
            QelJSON::Pool::of(r)->keepBuilt(fresh);
            block = fresh;
            break;
        }
        std::free(fresh);
    }
    return static_cast<const char *>(block) + blockHeader + slotBytes * (levels - 1u);
}

// Fix the parts of Qt's string/array layout the storage relies on.
static_assert(sizeof(QString) == 3 * sizeof(void *));
static_assert(sizeof(QelJSON) == 16);
static_assert(sizeof(QelJSON::Member) == 24);

// --- Keys ------------------------------------------------------------------------------
//
// A key's buffer is allocated with its length as capacity, so the length needs no field
// of its own. A string whose buffer already has that shape (as the parser's keys do) is
// shared; any other is copied once.

bool QelJSON::Storage::isExactKeyBuffer(const QString &text) noexcept
{
    const QStringPrivate &p = text.data_ptr();
    return p.d && p.size > 0 && p.d->alloc == p.size && p.ptr == dataStart<char16_t>(p.d);
}

QTypedArrayData<char16_t> *QelJSON::Storage::exactKeyBuffer(QStringView text)
{
    if (text.isEmpty())
        return nullptr;
    QTypedArrayData<char16_t> *const header = QTypedArrayData<char16_t>::allocate(text.size()).first;
    Q_CHECK_PTR(header);
    Q_ASSERT(header->alloc == text.size());
    // Written through the header: allocate() is declared malloc-like, so the compiler
    // takes the data pointer it also returns for memory nothing else reaches.
    char16_t *const data = dataStart<char16_t>(header);
    std::memcpy(data, text.utf16(), size_t(text.size()) * sizeof(char16_t));
    data[text.size()] = 0; // Qt allocates room for the terminator beyond the capacity
    return header;
}

QelJSON::Key::Key(const QString &text)
{
    if (Storage::isExactKeyBuffer(text)) {
        m_data = text.data_ptr().d;
        m_data->ref();
    } else {
        m_data = Storage::exactKeyBuffer(text);
    }
}

QelJSON::Key::Key(QString &&text)
{
    if (Storage::isExactKeyBuffer(text)) {
        QStringPrivate &p = text.data_ptr();
        m_data = p.d;
        p.d = nullptr;
        p.ptr = nullptr;
        p.size = 0;
    } else {
        m_data = Storage::exactKeyBuffer(text);
    }
}

QelJSON::Key::Key(QStringView text)
    : m_data(Storage::exactKeyBuffer(text))
{
}

QelJSON::Key::Key(const Key &other) noexcept
    : m_data(other.m_data)
{
    if (m_data)
        m_data->ref();
}

QelJSON::Key &QelJSON::Key::operator=(const Key &other) noexcept
{
    Key copy(other);
    return *this = std::move(copy);
}

QelJSON::Key &QelJSON::Key::operator=(Key &&other) noexcept
{
    std::swap(m_data, other.m_data);
    return *this;
}

QelJSON::Key::~Key()
{
    if (m_data && !m_data->deref())
        QTypedArrayData<char16_t>::deallocate(m_data);
}

QStringView QelJSON::Key::view() const noexcept
{
    if (!m_data)
        return {};
    return QStringView(Storage::dataStart<char16_t>(m_data), m_data->alloc);
}

QString QelJSON::Key::toString() const
{
    if (!m_data)
        return QString();
    m_data->ref();
    return QString(QStringPrivate(m_data, Storage::dataStart<char16_t>(m_data), m_data->alloc));
}

QelJSON::QelJSON(const QString &value)
    : m_kind(Kind::String)
{
    QString copy = value;
    Storage::adoptString(*this, copy);
}

QelJSON::QelJSON(QString &&value)
    : m_kind(Kind::String)
{
    Storage::adoptString(*this, value);
}

QelJSON::QelJSON(const Key &key)
    : QelJSON(key.toString())
{
}

QelJSON::QelJSON(const Array &items)
    : m_kind(Kind::Array)
{
    Storage::adoptRange<QelJSON>(*this, items.cbegin(), items.cend());
}

QelJSON::QelJSON(Array &&items)
    : m_kind(Kind::Array)
{
    Storage::adoptRange<QelJSON>(*this, std::make_move_iterator(items.begin()),
                                 std::make_move_iterator(items.end()));
}

QelJSON::QelJSON(const Object &members)
    : m_kind(Kind::Object)
{
    Storage::adoptRange<Member>(*this, members.cbegin(), members.cend());
}

QelJSON::QelJSON(Object &&members)
    : m_kind(Kind::Object)
{
    Storage::adoptRange<Member>(*this, std::make_move_iterator(members.begin()),
                                std::make_move_iterator(members.end()));
}

QelJSON QelJSON::movingArray(std::span<QelJSON> items)
{
    QelJSON value;
    value.m_kind = Kind::Array;
    Storage::adoptRange<QelJSON>(value, std::make_move_iterator(items.begin()),
                                 std::make_move_iterator(items.end()));
    return value;
}

QelJSON QelJSON::movingObject(std::span<Member> members)
{
    QelJSON value;
    value.m_kind = Kind::Object;
    Storage::adoptRange<Member>(value, std::make_move_iterator(members.begin()),
                                std::make_move_iterator(members.end()));
    return value;
}

QelJSON QelJSON::movingArray(std::span<QelJSON> items, Pool &pool)
{
    if (items.empty() || items.size_bytes() > Pool::largestContainer || !std::ranges::all_of(items, Pool::mayHold))
        return movingArray(items);
    return pool.container(Kind::Array, items);
}

QelJSON QelJSON::movingObject(std::span<Member> members, Pool &pool)
{
    if (members.empty() || members.size_bytes() > Pool::largestContainer
        || !std::ranges::all_of(members, [](const Member &member) { return Pool::mayHold(member.value); }))
        return movingObject(members);
    return pool.container(Kind::Object, members);
}

QelJSON QelJSON::fromUtf16(QStringView text)
{
    QelJSON value;
    value.m_kind = Kind::String;
    if (text.size() <= inlineCapacity) {
        if (!text.isEmpty()) // an empty view may have no data at all
            std::memcpy(value.m_bytes, text.utf16(), size_t(text.size()) * 2);
        value.m_inlineLength = quint8(text.size() + 1);
        return value;
    }
    QString copy = text.toString();
    Storage::adoptString(value, copy);
    return value;
}

QelJSON QelJSON::fromLatin1(QLatin1StringView text)
{
    QelJSON value;
    value.m_kind = Kind::String;
    if (text.size() <= inlineLatin1Capacity) {
        std::memcpy(value.m_bytes, text.data(), size_t(text.size()));
        value.m_inlineLength = quint8(inlineLatin1 | (text.size() + 1));
        return value;
    }
    QByteArray copy(text.data(), text.size());
    Storage::adoptLatin1(value, copy);
    return value;
}

QelJSON QelJSON::fromNumberToken(QLatin1StringView token)
{
    const char *const first = token.data();
    const char *const last = first + token.size();
    if (QelNumberText::printsAsWritten(first, last))
        return QelJSON(QelNumberText::decimalToDouble(first, last));
    QelJSON value = fromLatin1(token);
    value.m_kind = Kind::Number;
    return value;
}

QelJSON QelJSON::fromNumberToken(QByteArray token)
{
    if (QelNumberText::printsAsWritten(token.cbegin(), token.cend()))
        return QelJSON(QelNumberText::decimalToDouble(token.cbegin(), token.cend()));
    QelJSON value = fromLatin1(std::move(token));
    value.m_kind = Kind::Number;
    return value;
}

QelJSON QelJSON::withPlainText(const QelJSON &scalar, QLatin1StringView text, bool jsonToken)
{
    if ((!scalar.isNumber() && !scalar.isString()) || text.isEmpty())
        return scalar;
    QByteArray block;
    qsizetype start = 0;
    if (scalar.isNumber()) {
        const double value = scalar.toNumber();
        start = qsizetype(sizeof value);
        block.resize(start + text.size());
        std::memcpy(block.data(), &value, sizeof value);
    } else {
        block.resize(text.size());
    }
    std::memcpy(block.data() + start, text.data(), size_t(text.size()));
    QelJSON result;
    result.m_kind = scalar.kind();
    auto &q = block.data_ptr();
    result.setPayloadData(q.d);
    result.setPayloadSize(quint32(text.size()));
    result.setPayloadOffset(quint16(q.ptr - Storage::dataStart<char>(q.d) + start));
    result.m_inlineLength = quint8(sharedLatin1 | plainScalar | (scalar.isNumber() && !jsonToken ? notJSONToken : 0));
    q.d = nullptr;
    q.ptr = nullptr;
    q.size = 0;
    return result;
}

double QelJSON::writtenNumber() const noexcept
{
    if (m_inlineLength & plainScalar) {
        double value;
        std::memcpy(&value, Storage::dataStart<char>(payloadData()) + payloadOffset() - sizeof value, sizeof value);
        return value;
    }
    const QLatin1StringView text = latin1View();
    return QelNumberText::decimalToDouble(text.data(), text.data() + text.size());
}

QString QelJSON::numberText() const
{
    if (m_kind != Kind::Number)
        return QString();
    if (const QLatin1StringView source = numberSource(); !source.isEmpty())
        return source.toString();
    const double x = toNumber();
    if (!std::isfinite(x))
        return std::isnan(x) ? QStringLiteral("NaN") : x < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    return formatNumber(x);
}

QelJSON QelJSON::fromLatin1(QByteArray text)
{
    QelJSON value;
    value.m_kind = Kind::String;
    Storage::adoptLatin1(value, text);
    return value;
}

QelJSON::QelJSON(const QelJSON &other) noexcept
    : m_inlineLength(other.m_inlineLength)
    , m_kind(other.m_kind)
{
    std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
    if (hasSharedStorage()) {
        if (void *header = payloadData()) {
            if (isPooled())
                Pool::of(header)->ref();
            else
                static_cast<QArrayData *>(header)->ref();
        }
    }
}

QelJSON::QelJSON(QelJSON &&other) noexcept
    : m_inlineLength(other.m_inlineLength)
    , m_kind(other.m_kind)
{
    std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
    other.m_kind = Kind::Null;
    other.m_inlineLength = 0;
    std::memset(other.m_bytes, 0, sizeof other.m_bytes);
}

QelJSON &QelJSON::operator=(const QelJSON &other) noexcept
{
    if (this != &other) {
        QelJSON copy(other);
        *this = std::move(copy);
    }
    return *this;
}

QelJSON &QelJSON::operator=(QelJSON &&other) noexcept
{
    if (this != &other) {
        release();
        m_kind = other.m_kind;
        m_inlineLength = other.m_inlineLength;
        std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
        other.m_kind = Kind::Null;
        other.m_inlineLength = 0;
        std::memset(other.m_bytes, 0, sizeof other.m_bytes);
    }
    return *this;
}

QelJSON::~QelJSON()
{
    release();
}

void QelJSON::release() noexcept
{
    if (!hasSharedStorage() || !payloadData())
        return;
    if (m_kind == Kind::String || m_kind == Kind::Number) {
        if (m_inlineLength & sharedLatin1)
            Storage::drop<char>(*this);
        else
            Storage::drop<char16_t>(*this);
        m_inlineLength = 0;
        setPayloadData(nullptr);
        setPayloadSize(0);
        return;
    }
    if (isPooled()) {
        Pool *const pool = Pool::of(payloadData());
        m_kind = Kind::Null;
        m_inlineLength = 0;
        setPayloadData(nullptr);
        setPayloadSize(0);
        pool->deref();
        return;
    }
    // Freeing the last reference to a container would free its nested containers
    // from inside its own destructor, one stack frame per level. Take them out first
    // and free them from a work list instead, so any depth frees in constant stack.
    if (static_cast<QArrayData *>(payloadData())->isShared()) {
        dropContainer();
        return;
    }
    // The elements of a large container are freed side by side first.
    if (const qsizetype count = payloadSize(), pieces = HostPlatform::pieceCount(count, Storage::elementsPerPiece);
        pieces > 1) {
        HostPlatform::runPieces(pieces, [&](qsizetype k) {
            for (qsizetype i = count * k / pieces, to = count * (k + 1) / pieces; i < to; ++i) {
                if (m_kind == Kind::Array) {
                    Storage::dataStart<QelJSON>(payloadData())[i] = QelJSON();
                } else {
                    Member &member = Storage::dataStart<Member>(payloadData())[i];
                    member.key = Key();
                    member.value = QelJSON();
                }
            }
        });
    }
    std::vector<QelJSON> pending;
    takeNestedContainers(pending);
    dropContainer();
    while (!pending.empty()) {
        QelJSON next = std::move(pending.back());
        pending.pop_back();
        next.takeNestedContainers(pending);
        next.dropContainer();
    }
}

void QelJSON::takeNestedContainers(std::vector<QelJSON> &pending) noexcept
{
    const auto take = [&pending](QelJSON &child) {
        if ((child.m_kind == Kind::Array || child.m_kind == Kind::Object) && child.payloadData()
            && !child.isPooled() && !static_cast<QArrayData *>(child.payloadData())->isShared())
            pending.push_back(std::move(child));
    };
    if (m_kind == Kind::Array) {
        QelJSON *item = Storage::dataStart<QelJSON>(payloadData());
        for (quint32 i = 0, n = payloadSize(); i < n; ++i)
            take(item[i]);
    } else {
        Member *member = Storage::dataStart<Member>(payloadData());
        for (quint32 i = 0, n = payloadSize(); i < n; ++i)
            take(member[i].value);
    }
}

void QelJSON::dropContainer() noexcept
{
    if (m_kind == Kind::Array)
        Storage::drop<QelJSON>(*this);
    else
        Storage::drop<Member>(*this);
    m_kind = Kind::Null;
    setPayloadData(nullptr);
    setPayloadSize(0);
}

QString QelJSON::toString() const
{
    if (m_kind != Kind::String)
        return QString();
    if (m_inlineLength == 0)
        return Storage::shareString(*this);
    if (m_inlineLength < sharedLatin1)
        return QString(reinterpret_cast<const QChar *>(m_bytes), m_inlineLength - 1);
    return latin1View().toString();
}

QAnyStringView QelJSON::stringView() const noexcept
{
    if (isLatin1String())
        return latin1View();
    return utf16View();
}

QLatin1StringView QelJSON::latin1View() const noexcept
{
    if (m_inlineLength & inlineLatin1)
        return QLatin1StringView(reinterpret_cast<const char *>(m_bytes),
                                 (m_inlineLength & ~inlineLatin1) - 1);
    return QLatin1StringView(Storage::dataStart<char>(payloadData()) + payloadOffset(),
                             qsizetype(payloadSize()));
}

QStringView QelJSON::utf16View() const noexcept
{
    if (m_kind != Kind::String)
        return {};
    if (m_inlineLength)
        return QStringView(m_bytes, m_inlineLength - 1);
    if (!payloadData())
        return QStringView();
    return QStringView(Storage::dataStart<char16_t>(payloadData()) + payloadOffset(),
                       qsizetype(payloadSize()));
}

QelJSON::Array QelJSON::toArray() const
{
    return m_kind == Kind::Array ? Storage::share<Array>(*this) : Array();
}

QelJSON::Object QelJSON::toObject() const
{
    return m_kind == Kind::Object ? Storage::share<Object>(*this) : Object();
}

std::span<const QelJSON> QelJSON::items() const noexcept
{
    if (m_kind != Kind::Array || !payloadData())
        return {};
    if (isPooled()) {
        if (payloadOffset())
            return {static_cast<const QelJSON *>(Pool::Chain::element(*this)), 1};
        return {static_cast<const QelJSON *>(payloadData()), size_t(payloadSize())};
    }
    return {Storage::dataStart<QelJSON>(payloadData()), size_t(payloadSize())};
}

std::span<const QelJSON::Member> QelJSON::members() const noexcept
{
    if (m_kind != Kind::Object || !payloadData())
        return {};
    if (isPooled()) {
        if (payloadOffset())
            return {static_cast<const Member *>(Pool::Chain::element(*this)), 1};
        return {static_cast<const Member *>(payloadData()), size_t(payloadSize())};
    }
    return {Storage::dataStart<Member>(payloadData()), size_t(payloadSize())};
}

const QelJSON *QelJSON::find(QStringView key) const noexcept
{
    for (const Member &member : members()) {
        if (canonicallyEqual(member.key, key))
            return &member.value;
    }
    return nullptr;
}

// --- Equality --------------------------------------------------------------------------

bool QelJSON::canonicallyEqual(QStringView a, QStringView b)
{
    if (a == b)
        return true;
    // Only non-ASCII text has other canonically equivalent spellings.
    if (QelUnicode::isAscii(a) && QelUnicode::isAscii(b))
        return false;
    return a.toString().normalized(QString::NormalizationForm_C)
        == b.toString().normalized(QString::NormalizationForm_C);
}

bool operator==(const QelJSON &a, const QelJSON &b)
{
    if (a.m_kind != b.m_kind)
        return false;
    switch (a.m_kind) {
    case QelJSON::Kind::Bool:
        return a.toBool() == b.toBool();
    case QelJSON::Kind::Number: {
        // A number kept with its text (a 19-digit id, 1e400) is compared by its digits: two
        // ids one apart read as the same double.
        const double x = a.toNumber(), y = b.toNumber();
        const bool aWritten = !a.numberSource().isEmpty(), bWritten = !b.numberSource().isEmpty();
        if (!aWritten && !bWritten)
            return x == y || (std::isnan(x) && std::isnan(y));
        // An infinity or NaN has no digits (1e400 is written, not infinite).
        if ((!aWritten && !std::isfinite(x)) || (!bWritten && !std::isfinite(y)))
            return false;
        return QelNumberText::compareNumberTexts(a.numberText(), b.numberText()) == 0;
    }
    case QelJSON::Kind::String: {
        if (!a.isLatin1String() && !b.isLatin1String())
            return QelJSON::canonicallyEqual(a.utf16View(), b.utf16View());
        if (QAnyStringView::equal(a.stringView(), b.stringView()))
            return true;
        // Only non-ASCII text has other canonically equivalent spellings.
        const auto ascii = [](const QelJSON &v) {
            return v.isLatin1String() ? QelUnicode::isAscii(v.latin1View())
                                      : QelUnicode::isAscii(v.utf16View());
        };
        return !(ascii(a) && ascii(b)) && QelJSON::canonicallyEqual(a.toString(), b.toString());
    }
    case QelJSON::Kind::Array: {
        if (a.payloadSize() != b.payloadSize())
            return false;
        if (a.payloadData() == b.payloadData() && a.payloadOffset() == b.payloadOffset())
            return true;
        const auto x = a.items(), y = b.items();
        return std::equal(x.begin(), x.end(), y.begin());
    }
    case QelJSON::Kind::Object: {
        if (a.payloadSize() != b.payloadSize())
            return false;
        if (a.payloadData() == b.payloadData() && a.payloadOffset() == b.payloadOffset())
            return true;
        const auto x = a.members(), y = b.members();
        return std::equal(x.begin(), x.end(), y.begin());
    }
    case QelJSON::Kind::Null:
        return true;
    }
    return false;
}

// --- Member order ----------------------------------------------------------------------

std::optional<quint32> QelJSON::arrayIndexKey(QStringView key) noexcept
{
    if (key.isEmpty() || key.size() > 10)
        return std::nullopt;
    if (key.size() > 1 && key.front() == u'0')
        return std::nullopt;
    quint64 value = 0;
    for (QChar c : key) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value > 4294967294ull)
        return std::nullopt;
    return quint32(value);
}

void QelJSON::orderMembersInPlace(std::span<Member> members)
{
    const auto isIndex = [](const Member &m) { return arrayIndexKey(m.key).has_value(); };
    if (std::none_of(members.begin(), members.end(), isIndex))
        return;
    const auto split = std::stable_partition(members.begin(), members.end(), isIndex);
    std::stable_sort(members.begin(), split, [](const Member &a, const Member &b) {
        return *arrayIndexKey(a.key) < *arrayIndexKey(b.key);
    });
}

QelJSON::Object QelJSON::orderMembers(Object members)
{
    bool any = false;
    for (const Member &member : std::as_const(members)) {
        if (arrayIndexKey(member.key)) {
            any = true;
            break;
        }
    }
    if (!any)
        return members;
    std::vector<std::pair<quint32, qsizetype>> indices;
    std::vector<qsizetype> others;
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (auto index = arrayIndexKey(members.at(i).key))
            indices.emplace_back(*index, i);
        else
            others.push_back(i);
    }
    std::stable_sort(indices.begin(), indices.end(),
                     [](const auto &x, const auto &y) { return x.first < y.first; });
    Object ordered;
    ordered.reserve(members.size());
    for (const auto &entry : indices)
        ordered.append(std::move(members[entry.second]));
    for (qsizetype i : others)
        ordered.append(std::move(members[i]));
    return ordered;
}

// --- Parser ----------------------------------------------------------------------------

namespace {

using HostPlatform::JsonReadFault;

constexpr int maximumDepth = 256;

const QString &nestingMessage()
{
    static const QString message = HostPlatform::nestingRefusal(maximumDepth);
    return message;
}

// The elements one piece of a long array reads, kept in chunks of a fixed size: one list
// grown as they come would be copied at every doubling, and the copies left behind stay
// in the allocator's arenas while the document is held.
class ElementChunks
{
public:
    void push_back(QelJSON &&value)
    {
        if (m_chunks.empty() || m_chunks.back().size() == chunkSize) {
            m_chunks.emplace_back();
            m_chunks.back().reserve(chunkSize);
        }
        m_chunks.back().push_back(std::move(value));
    }
    void clear() { m_chunks.clear(); }
    void appendTo(std::vector<std::vector<QelJSON> *> &parts)
    {
        for (std::vector<QelJSON> &chunk : m_chunks)
            parts.push_back(&chunk);
    }

private:
    static constexpr size_t chunkSize = 4096;
    std::vector<std::vector<QelJSON>> m_chunks;
};

// The one JSON reader building QelJSON values, as JavaScript's JSON.parse reads: any value
// at the top level, an unpaired surrogate escape and invalid UTF-8 as U+FFFD, keys equal by
// canonical equivalence, array-index keys first.
class Parser : public HostPlatform::JsonReader<Parser, QelJSON>
{
    friend class HostPlatform::JsonReader<Parser, QelJSON>;

public:
    static constexpr bool refusesInvalidUtf8 = false;
    static constexpr bool refusesUnpairedSurrogates = false;
    static constexpr bool lenientNumbers = false;
    static constexpr bool checksCancellation = true;
    static constexpr int maximumDepth = ::DesktopWorkspace::maximumDepth;

    explicit Parser(QByteArrayView bytes)
        : JsonReader(bytes)
        , m_pool(bytes.size() >= poolThreshold ? QelJSON::Pool::create() : nullptr)
    {
    }

    QelJSON parseDocument() { return readDocument(); }

    // The fault's message, as JSON.parse words it; `text` is the document when it was given
    // as text (the message quotes it).
    static QString message(const JsonReadFault &fault, QByteArrayView bytes, QStringView text)
    {
        using Kind = JsonReadFault::Kind;
        const auto *const begin = reinterpret_cast<const unsigned char *>(bytes.data());
        const auto *const end = begin + bytes.size();
        const auto at = [&](QStringView phrase, bool inJSON) {
            QString message = phrase.toString();
            if (inJSON)
                message += u" in JSON ";
            return message + QelJSON::positionText(fault.at - begin, bytes);
        };
        switch (fault.kind) {
        case Kind::endOfInput:
            return QStringLiteral("Unexpected end of JSON input");
        case Kind::tooDeep:
            return nestingMessage();
        case Kind::unexpectedCharacter:
        case Kind::literalMismatch:
        case Kind::lenientNumber:
        case Kind::fragment:
        case Kind::leadingZero:
            return unexpectedToken(fault.at, end, bytes, text);
        case Kind::expectedKey:
            return fault.at >= end ? QStringLiteral("Unexpected end of JSON input")
                                   : at(u"Expected property name or '}'", true);
        case Kind::expectedColon:
            return fault.at >= end ? QStringLiteral("Unexpected end of JSON input")
                                   : at(u"Expected ':' after property name", true);
        case Kind::expectedCommaOrBracket:
            return at(u"Expected ',' or ']' after array element", true);
        case Kind::expectedCommaOrBrace:
            return at(u"Expected ',' or '}' after property value", true);
        case Kind::trailingText:
            return at(u"Unexpected non-whitespace character after JSON", true);
        case Kind::numberDigits:
            return at(u"No number after minus sign in JSON ", false);
        case Kind::numberFraction:
            return at(u"Unterminated fractional number in JSON ", false);
        case Kind::numberExponent:
            return at(u"Exponent part is missing a number in JSON ", false);
        case Kind::unterminatedString:
            return at(u"Unterminated string in JSON ", false);
        case Kind::controlCharacter:
            return at(u"Bad control character in string literal in JSON ", false);
        case Kind::badEscape:
            return at(u"Bad escaped character in JSON ", false);
        case Kind::badUnicodeEscape:
        case Kind::invalidUtf8:
        case Kind::unpairedHighSurrogate:
        case Kind::unpairedLowSurrogate:
            break;
        }
        return at(u"Bad Unicode escape in JSON ", false);
    }

    using Run = HostPlatform::JsonReadRun;
    using Part = ElementChunks;

    // The members of an object read from `start`, the opening quote of one's key, by
    // readMembers: in their order, a key met twice among them kept once as readObject keeps
    // it; `keys` holds the canonical form of every key.
    struct MemberRun
    {
        Run run;
        std::vector<QelJSON::Member> members;
        QHash<QString, size_t> keys;
        bool anyDigitKey = false;
    };

    // What readElements does for an array, for the members of an object: reads members
    // until the next would start at or after `limit`, or the object closes.
    MemberRun readMembers(const unsigned char *start, const unsigned char *limit, int depth)
    {
        m_p = start;
        m_depth = depth;
        MemberRun result;
        quint64 seen = 0;
        try {
            for (;;) {
                if (m_p >= m_end || *m_p != '"')
                    return MemberRun{{nullptr, false, true}, {}, {}, false};
                KeyInfo key = readKey();
                result.anyDigitKey |= !key.key.isEmpty() && key.key.at(0).isDigit();
                skipWhitespace();
                if (m_p >= m_end || *m_p != ':')
                    return MemberRun{{nullptr, false, true}, {}, {}, false};
                ++m_p;
                skipWhitespace();
                QelJSON value = readValue();
                insertMember(0, result.keys, seen, std::move(key), std::move(value));
                skipWhitespace();
                if (m_p < m_end && *m_p == '}') {
                    result.run = Run{++m_p, true, false};
                    break;
                }
                if (m_p >= m_end || *m_p != ',')
                    return MemberRun{{nullptr, false, true}, {}, {}, false};
                ++m_p;
                skipWhitespace();
                if (m_p >= limit) {
                    result.run = Run{m_p, false, false};
                    break;
                }
            }
        } catch (JsonReadFault &) {
            return MemberRun{{nullptr, false, true}, {}, {}, false};
        }
        // Few members leave the keys unindexed (see insertMember).
        if (result.keys.isEmpty()) {
            for (size_t i = 0; i < m_members.size(); ++i)
                result.keys.insert(canonicalKey(m_members[i].key), i);
        }
        result.members = std::move(m_members);
        m_members.clear();
        m_memberAscii.clear();
        return result;
    }

    // The array whose text runs from `at` to `after` is `value`, read beforehand: the
    // document's reading takes it as it is when it gets there.
    void splice(const unsigned char *at, const unsigned char *after, QelJSON value)
    {
        JsonReader::splice(at, after);
        m_splice = std::move(value);
    }

    static QelJSON joinArray(std::vector<ElementChunks *> &parts)
    {
        std::vector<std::vector<QelJSON> *> chunks;
        for (ElementChunks *part : parts)
            part->appendTo(chunks);
        return QelJSON::Pool::joined(QelJSON::Kind::Array, std::span<std::vector<QelJSON> *const>(chunks));
    }

    static QelJSON joinObject(std::vector<MemberRun *> &parts)
    {
        bool anyDigitKey = false;
        for (const MemberRun *part : parts)
            anyDigitKey |= part->anyDigitKey;
        std::vector<std::vector<QelJSON::Member> *> members;
        for (MemberRun *part : parts)
            members.push_back(&part->members);
        QelJSON object = QelJSON::Pool::joined(QelJSON::Kind::Object,
                                               std::span<std::vector<QelJSON::Member> *const>(members));
        if (anyDigitKey) {
            // The object was just built and is not shared: its members are put in order in place.
            const std::span<const QelJSON::Member> built = object.members();
            QelJSON::orderMembersInPlace(std::span(const_cast<QelJSON::Member *>(built.data()), built.size()));
        }
        return object;
    }

    ~Parser()
    {
        releaseLatin1Block();
        if (m_pool)
            m_pool->deref();
    }

private:
    static QString unexpectedToken(const unsigned char *at, const unsigned char *end, QByteArrayView bytes,
                                   QStringView sourceText)
    {
        if (at >= end)
            return QStringLiteral("Unexpected end of JSON input");
        const unsigned char lead = *at;
        qsizetype length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        length = std::min<qsizetype>(length, end - at);
        const QString token = QelUnicode::decode(QByteArrayView(reinterpret_cast<const char *>(at), length));
        QString message = u"Unexpected token '"_qs + token + u"', "_qs;
        const QString text = sourceText.isNull() ? QelUnicode::decode(bytes) : sourceText.toString();
        // Counted in user-perceived characters.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        qsizetype count = 0;
        qsizetype tenth = text.size();
        while (finder.toNextBoundary() != -1) {
            ++count;
            if (count == 10)
                tenth = finder.position();
            if (count >= 40)
                break;
        }
        if (text.isEmpty())
            count = 0;
        if (count < 40)
            message += u'"' + text + u"\" "_qs;
        else
            message += u'"' + text.left(tenth) + u"\"... "_qs;
        message += u"is not valid JSON";
        return message;
    }

    // --- The values the reader builds ---

    QelJSON splicedValue() { return std::move(m_splice); }
    static QelJSON booleanValue(bool value) { return QelJSON(value); }
    static QelJSON nullValue() { return QelJSON(); }
    static QelJSON emptyArray() { return QelJSON(QelJSON::Array()); }
    static QelJSON emptyObject() { return QelJSON(QelJSON::Object()); }

    size_t arrayMark() const { return m_values.size(); }
    void pushElement(QelJSON &&value) { m_values.push_back(std::move(value)); }
    QelJSON finishArray(size_t mark)
    {
        const auto items = std::span(m_values).subspan(mark);
        QelJSON array = m_pool ? QelJSON::movingArray(items, *m_pool) : QelJSON::movingArray(items);
        m_values.resize(mark);
        return array;
    }

    struct ObjectState
    {
        size_t mark = 0;
        QHash<QString, size_t> index; // canonical key -> member slot, for large objects
        quint64 seen = 0; // one bit per key fingerprint: most keys are new, and this says so
        bool anyDigitKey = false;
    };
    ObjectState beginObject() const { return ObjectState{m_members.size(), {}, 0, false}; }

    static QString canonicalKey(const QString &key)
    {
        return QelUnicode::isAscii(key) ? key : key.normalized(QString::NormalizationForm_C);
    }

    struct KeyInfo
    {
        QelJSON::Key key;
        size_t fingerprint = 0; // equal for canonically equal keys
        bool ascii = true;
    };

    static KeyInfo keyInfo(QString key)
    {
        const bool ascii = QelUnicode::isAscii(key);
        const size_t fingerprint = ascii ? qHash(key) : qHash(canonicalKey(key));
        return KeyInfo{QelJSON::Key(std::move(key)), fingerprint, ascii};
    }

    void addMember(ObjectState &object, KeyInfo &&key, QelJSON &&value)
    {
        object.anyDigitKey |= !key.key.isEmpty() && key.key.at(0).isDigit();
        insertMember(object.mark, object.index, object.seen, std::move(key), std::move(value));
    }

    QelJSON finishObject(ObjectState &object)
    {
        const auto members = std::span(m_members).subspan(object.mark);
        if (object.anyDigitKey)
            QelJSON::orderMembersInPlace(members);
        QelJSON value = m_pool ? QelJSON::movingObject(members, *m_pool) : QelJSON::movingObject(members);
        m_members.resize(object.mark);
        m_memberAscii.resize(object.mark);
        return value;
    }
    void insertMember(size_t mark, QHash<QString, size_t> &index, quint64 &seen, KeyInfo &&info,
                      QelJSON &&value)
    {
        constexpr size_t linearLimit = 16;
        const size_t count = m_members.size() - mark;
        const quint64 bit = quint64(1) << (info.fingerprint & 63);
        QelJSON::Key &key = info.key;
        if (count < linearLimit) {
            if (seen & bit) {
                for (size_t i = mark; i < m_members.size(); ++i) {
                    const QelJSON::Key &other = m_members[i].key;
                    // Cached keys share their data, so equal keys usually share a pointer.
                    const bool same = other.view().data() == key.view().data()
                        || ((info.ascii && m_memberAscii[i])
                                ? (other.size() == key.size() && other == key)
                                : QelJSON::canonicallyEqual(other, key));
                    if (same) {
                        m_members[i].value = std::move(value);
                        return;
                    }
                }
            }
            seen |= bit;
        } else {
            if (index.isEmpty()) {
                for (size_t i = mark; i < m_members.size(); ++i)
                    index.insert(canonicalKey(m_members[i].key), i);
            }
            const QString canonical = info.ascii ? key.toString() : canonicalKey(key);
            const auto found = index.constFind(canonical);
            if (found != index.cend()) {
                m_members[*found].value = std::move(value);
                return;
            }
            index.insert(canonical, m_members.size());
        }
        m_members.push_back(QelJSON::Member{std::move(key), std::move(value)});
        m_memberAscii.push_back(info.ascii ? 1 : 0);
    }

    // Keys repeat from record to record, so plain keys are shared from a small cache.
    KeyInfo readKey()
    {
        const unsigned char *start = m_p + 1;
        const unsigned char *q = start;
        while (q < m_end && q - start < 64 && !HostPlatform::JsonReading::stringStops[*q] && *q < 0x80)
            ++q;
        if (q < m_end && *q == '"' && ((q - m_begin) >> 12) == ((m_p - m_begin) >> 12)) {
            const size_t length = size_t(q - start);
            // Eight bytes at a time: keys are short and this runs once per key.
            quint64 hash = length * 0x9E3779B97F4A7C15ull;
            const unsigned char *c = start;
            for (; q - c >= 8; c += 8) {
                quint64 chunk;
                std::memcpy(&chunk, c, 8);
                hash = (hash ^ chunk) * 0xFF51AFD7ED558CCDull;
                hash ^= hash >> 29;
            }
            if (c < q) {
                // The key's closing quote follows, so when eight bytes are left to read
                // load them at once and mask (byte copies would stall the load).
                quint64 chunk = 0;
                if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN && m_end - c >= 8) {
                    std::memcpy(&chunk, c, 8);
                    chunk &= ~quint64(0) >> (64 - 8 * (q - c));
                } else {
                    std::memcpy(&chunk, c, size_t(q - c));
                }
                hash = (hash ^ chunk) * 0xFF51AFD7ED558CCDull;
                hash ^= hash >> 29;
            }
            hash ^= hash >> 33;
            hash *= 0xC4CEB9FE1A85EC53ull;
            hash ^= hash >> 33;
            // Two-way set: the most recently used entry of the pair comes first.
            KeyCacheEntry *set = keyCache().data() + ((hash & (keyCacheSize - 1)) & ~size_t(1));
            for (int way = 0; way < 2; ++way) {
                KeyCacheEntry &entry = set[way];
                if (entry.used && entry.length == length
                    && std::memcmp(entry.bytes, start, length) == 0) {
                    m_p = q + 1;
                    if (way == 1)
                        std::swap(set[0], set[1]);
                    return set[0].info;
                }
            }
            KeyInfo info = keyInfo(readString(false));
            std::swap(set[0], set[1]);
            set[0].used = true;
            set[0].length = length;
            std::memcpy(set[0].bytes, start, length);
            set[0].info = info;
            return info;
        }
        return keyInfo(readString(false));
    }

    // Plain ASCII strings (most values) are kept one byte per character: short ones
    // inside the value, the others packed into shared blocks.
    QelJSON stringValue()
    {
        const unsigned char *start = m_p + 1;
        bool ascii = true;
        const unsigned char *q = scanPlain(start, ascii);
        if (q < m_end && *q == '"' && ascii) {
            if ((start - m_begin) % 4096 == 0)
                HostPlatform::checkCancellation();
            m_p = q + 1;
            const QLatin1StringView text(reinterpret_cast<const char *>(start), q - start);
            if (text.size() <= QelJSON::inlineLatin1Capacity || text.size() > blockStringLimit)
                return QelJSON::fromLatin1(text);
            char *p = latin1BlockSpace(text.size());
            std::memcpy(p, text.data(), size_t(text.size()));
            m_latin1Block->ref();
            return QelJSON::fromLatin1(QByteArray(QByteArrayData(m_latin1Block, p, text.size())));
        }
        return QelJSON(readString(true));
    }

    // The same for Latin-1 strings; a 16-bit offset reaches 64 KB of bytes.
    static constexpr qsizetype latin1BlockCapacity = 65536;

    char *latin1BlockSpace(qsizetype n)
    {
        if (m_latin1BlockUsed + n > m_latin1BlockCapacity) {
            releaseLatin1Block();
            m_latin1BlockCapacity = std::clamp<qsizetype>(m_end - m_p + 1, n, latin1BlockCapacity);
            auto [header, data] = QTypedArrayData<char>::allocate(m_latin1BlockCapacity);
            Q_CHECK_PTR(header);
            m_latin1Block = header; // the parser holds the block's first reference
            m_latin1BlockData = data;
            m_latin1BlockUsed = 0;
        }
        char *p = m_latin1BlockData + m_latin1BlockUsed;
        m_latin1BlockUsed += n;
        return p;
    }

    void releaseLatin1Block() noexcept
    {
        if (m_latin1Block) {
            QByteArrayData drop(m_latin1Block, m_latin1BlockData, 0);
            Q_UNUSED(drop)
        }
        m_latin1Block = nullptr;
        m_latin1BlockData = nullptr;
        m_latin1BlockUsed = 0;
        m_latin1BlockCapacity = 0;
    }

    // A number whose double would be printed otherwise keeps its token.
    QelJSON numberValue(const HostPlatform::JsonNumberToken &number)
    {
        const unsigned char *const intStart = number.intStart;
        const unsigned char *const intEnd = number.intEnd;
        const bool negative = number.negative;
        if (number.simple && intEnd - intStart <= 15 && !(negative && *intStart == '0')) {
            qint64 value = 0;
            for (const unsigned char *c = intStart; c < intEnd; ++c)
                value = value * 10 + (*c - '0');
            const double d = double(value);
            return QelJSON(negative ? -d : d);
        }
        const QLatin1StringView token(reinterpret_cast<const char *>(number.start), number.end - number.start);
        if (!QelNumberText::printsAsWritten(token.data(), token.data() + token.size())) {
            if (token.size() <= QelJSON::inlineLatin1Capacity || token.size() > blockStringLimit)
                return QelJSON::fromNumberToken(token);
            char *p = latin1BlockSpace(token.size());
            std::memcpy(p, token.data(), size_t(token.size()));
            m_latin1Block->ref();
            return QelJSON::fromNumberToken(QByteArray(QByteArrayData(m_latin1Block, p, token.size())));
        }
        // Up to 15 digits with a fraction and no exponent: digits and power of ten are
        // both exact doubles, so one division rounds correctly.
        if (!number.exponent && !number.simple && number.end - intStart <= 16) {
            static constexpr double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                                1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
            qint64 value = 0;
            for (const unsigned char *c = intStart; c < intEnd; ++c)
                value = value * 10 + (*c - '0');
            for (const unsigned char *c = intEnd + 1; c < number.end; ++c)
                value = value * 10 + (*c - '0');
            const double d = double(value) / powers[number.end - intEnd - 1];
            return QelJSON(negative ? -d : d);
        }
        return QelJSON(QelNumberText::decimalToDouble(token.data(), token.data() + token.size()));
    }


    struct KeyCacheEntry
    {
        bool used = false;
        size_t length = 0;
        unsigned char bytes[64];
        KeyInfo info;
    };
    static constexpr size_t keyCacheSize = 1024;
    using KeyCache = std::array<KeyCacheEntry, keyCacheSize>;

    // One cache per thread, kept between parses: JSON Lines parse line by line.
    static KeyCache &keyCache()
    {
        thread_local std::unique_ptr<KeyCache> cache = std::make_unique<KeyCache>();
        return *cache;
    }

    QelJSON m_splice;
    std::vector<QelJSON> m_values;
    std::vector<QelJSON::Member> m_members;
    std::vector<char> m_memberAscii;
    QTypedArrayData<char> *m_latin1Block = nullptr;
    char *m_latin1BlockData = nullptr;
    qsizetype m_latin1BlockUsed = 0;
    qsizetype m_latin1BlockCapacity = 0;
    // Small documents (a log line, a request body) keep an allocation per container:
    // a pool's first block would cost them more than it saves.
    static constexpr qsizetype poolThreshold = qsizetype(64) << 10;
    QelJSON::Pool *m_pool;
};

} // namespace

namespace QelNumberText {

double decimalToDouble(const char *first, const char *last)
{
    double value = 0;
    const auto result = std::from_chars(first, last, value);
    if (result.ec == std::errc())
        return value;
    const bool negative = *first == '-';
    // Out of range: decide between overflow and underflow from the decimal exponent
    // of the leading significant digit.
    const char *p = first + (negative ? 1 : 0);
    qint64 leading = 0; // position of the decimal point relative to the first digit
    bool seenSignificant = false;
    bool inFraction = false;
    qint64 exponent = 0;
    for (; p < last; ++p) {
        if (*p == '.') {
            inFraction = true;
        } else if (*p == 'e' || *p == 'E') {
            ++p;
            bool expNegative = false;
            if (p < last && (*p == '+' || *p == '-'))
                expNegative = *p++ == '-';
            for (; p < last; ++p)
                exponent = std::min<qint64>(exponent * 10 + (*p - '0'), 1'000'000'000);
            if (expNegative)
                exponent = -exponent;
            break;
        } else if (!seenSignificant) {
            if (*p != '0') {
                seenSignificant = true;
                if (!inFraction)
                    ++leading;
            } else if (inFraction) {
                --leading;
            }
        } else if (!inFraction) {
            ++leading;
        }
    }
    if (!seenSignificant)
        return negative ? -0.0 : 0.0;
    const double magnitude = (leading + exponent > 0) ? HUGE_VAL : 0.0;
    return negative ? -magnitude : magnitude;
}

bool printsAsWritten(const char *first, const char *last) noexcept
{
    const bool negative = first < last && *first == '-';
    const char *p = first + (negative ? 1 : 0);
    const char *const integer = p;
    while (p < last && *p >= '0' && *p <= '9')
        ++p;
    const qsizetype integerDigits = p - integer;
    if (integerDigits == 0)
        return false;
    const bool zero = *integer == '0';
    if (p == last)
        return integerDigits <= 15 && !(negative && zero);
    if (*p != '.')
        return false;
    const char *const fraction = ++p;
    while (p < last && *p >= '0' && *p <= '9')
        ++p;
    const qsizetype fractionDigits = p - fraction;
    if (p != last || fractionDigits == 0 || fraction[fractionDigits - 1] == '0')
        return false;
    qsizetype leadingZeros = 0;
    while (zero && leadingZeros < fractionDigits && fraction[leadingZeros] == '0')
        ++leadingZeros;
    // Up to fifteen significant digits a decimal is the shortest text of its double.
    const qsizetype significant = (zero ? 0 : integerDigits) + fractionDigits - leadingZeros;
    return significant <= 15 && leadingZeros <= 4;
}

double decimalToDouble(QStringView asciiText)
{
    QByteArray bytes = asciiText.toLatin1();
    if (bytes.isEmpty())
        return 0;
    return decimalToDouble(bytes.constData(), bytes.constData() + bytes.size());
}

bool convertsToNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto at = [&](qsizetype k) { return k < n ? text[k].unicode() : char16_t(0); };
    if (at(i) == u'+' || at(i) == u'-')
        ++i;
    const QStringView rest = text.sliced(i);
    if (rest.compare(u"inf", Qt::CaseInsensitive) == 0
        || rest.compare(u"infinity", Qt::CaseInsensitive) == 0
        || rest.compare(u"nan", Qt::CaseInsensitive) == 0)
        return true;
    const auto isHex = [](char16_t c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    const auto isDec = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    bool hex = false;
    if (at(i) == u'0' && (at(i + 1) == u'x' || at(i + 1) == u'X')) {
        // Only a hexadecimal digit after the prefix makes it hexadecimal; otherwise the
        // conversion stops after the 0 and the x is left over.
        if (isHex(at(i + 2)) || (at(i + 2) == u'.' && isHex(at(i + 3)))) {
            hex = true;
            i += 2;
        }
    }
    const auto isDigit = [&](char16_t c) { return hex ? isHex(c) : isDec(c); };
    qsizetype digits = 0;
    while (isDigit(at(i))) {
        ++i;
        ++digits;
    }
    if (at(i) == u'.') {
        ++i;
        while (isDigit(at(i))) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    const char16_t e = at(i);
    if ((!hex && (e == u'e' || e == u'E')) || (hex && (e == u'p' || e == u'P'))) {
        qsizetype j = i + 1;
        if (at(j) == u'+' || at(j) == u'-')
            ++j;
        if (isDec(at(j))) {
            while (isDec(at(j)))
                ++j;
            i = j;
        }
    }
    return i == n;
}

namespace {

// A JSON number as sign, significant digits (none for zero) and the power of ten of the
// first of them: 0.d1d2… × 10^point.
struct ExactDecimal
{
    bool negative = false;
    QString digits;
    qint64 point = 0;
};

ExactDecimal exactDecimal(QStringView text)
{
    ExactDecimal d;
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'-') {
        d.negative = true;
        ++i;
    }
    qint64 integerDigits = 0;
    bool fraction = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.') {
            fraction = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            break;
        if (d.digits.isEmpty() && c == u'0') {
            if (fraction)
                --integerDigits; // a zero after the point moves the first digit down
            continue;
        }
        d.digits.append(c);
        if (!fraction)
            ++integerDigits;
    }
    qint64 exponent = 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            negativeExponent = text[i++] == u'-';
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
            exponent = std::min<qint64>(exponent * 10 + (text[i].unicode() - u'0'), qint64(1) << 40);
        if (negativeExponent)
            exponent = -exponent;
    }
    while (!d.digits.isEmpty() && d.digits.back() == u'0')
        d.digits.chop(1);
    d.point = integerDigits + exponent;
    if (d.digits.isEmpty())
        d.negative = false;
    return d;
}

} // namespace

int compareNumberTexts(QStringView a, QStringView b)
{
    const ExactDecimal x = exactDecimal(a);
    const ExactDecimal y = exactDecimal(b);
    const auto magnitude = [](const ExactDecimal &p, const ExactDecimal &q) {
        if (p.digits.isEmpty() || q.digits.isEmpty())
            return p.digits.isEmpty() == q.digits.isEmpty() ? 0 : p.digits.isEmpty() ? -1 : 1;
        if (p.point != q.point)
            return p.point < q.point ? -1 : 1;
        const int order = QStringView(p.digits).compare(QStringView(q.digits));
        return order < 0 ? -1 : order > 0 ? 1 : 0;
    };
    if (x.negative != y.negative)
        return x.negative ? -1 : 1;
    const int order = magnitude(x, y);
    return x.negative ? -order : order;
}

} // namespace QelNumberText

namespace {

using HostPlatform::runPieces;

// A document this long has its bulk read in pieces on several threads.
constexpr qsizetype piecewiseThreshold = qsizetype(8) << 20;

std::optional<QelJSON> parseLargeDocument(QByteArrayView bytes)
{
    return HostPlatform::JsonPieces::readLargeDocument<Parser, QelJSON>(bytes);
}

} // namespace

std::expected<QelJSON, QelJSONError> QelJSON::parseUtf8(QByteArrayView utf8)
{
    if (utf8.size() >= piecewiseThreshold) {
        if (std::optional<QelJSON> value = parseLargeDocument(utf8))
            return std::move(*value);
    }
    try {
        auto parser = std::make_unique<Parser>(utf8);
        return parser->parseDocument();
    } catch (HostPlatform::JsonReadFault &fault) {
        return std::unexpected(QelJSONError{Parser::message(fault, utf8, QStringView()), fault.kind == HostPlatform::JsonReadFault::Kind::tooDeep});
    }
}

std::expected<QelJSON, QelJSONError> QelJSON::parse(QStringView text)
{
    const QByteArray bytes = QelUnicode::encode(text);
    if (bytes.size() >= piecewiseThreshold) {
        if (std::optional<QelJSON> value = parseLargeDocument(bytes))
            return std::move(*value);
    }
    try {
        auto parser = std::make_unique<Parser>(bytes);
        return parser->parseDocument();
    } catch (HostPlatform::JsonReadFault &fault) {
        return std::unexpected(QelJSONError{Parser::message(fault, bytes, text), fault.kind == HostPlatform::JsonReadFault::Kind::tooDeep});
    }
}

QString QelJSON::positionText(qsizetype bytePosition, QByteArrayView bytes)
{
    bytePosition = std::clamp<qsizetype>(bytePosition, 0, bytes.size());
    const QByteArrayView prefix = bytes.first(bytePosition);
    const qsizetype position = QelUnicode::utf16Length(prefix);
    qsizetype line = 1;
    qsizetype lastLineFeed = -1;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (prefix[i] == '\n') {
            ++line;
            lastLineFeed = i;
        }
    }
    qsizetype column = 1;
    for (qsizetype i = lastLineFeed + 1; i < prefix.size(); ++i) {
        const auto byte = static_cast<unsigned char>(prefix[i]);
        if (byte < 0x80 || byte > 0xBF)
            ++column;
    }
    return u"at position %1 (line %2 column %3)"_qs.arg(position).arg(line).arg(column);
}

// --- Writer ----------------------------------------------------------------------------

namespace {

// Shortest round-trip digits of a positive finite double and the decimal point position
// n, such that the value is 0.d1d2...dk × 10^n.
struct DecimalDigits
{
    char digits[32];
    int count = 0;
    int n = 0;
};

DecimalDigits shortestDigits(double magnitude)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                      std::chars_format::scientific);
    DecimalDigits out;
    const char *p = buffer;
    const char *end = result.ptr;
    int integerDigits = 0;
    bool inFraction = false;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.') {
            inFraction = true;
            continue;
        }
        out.digits[out.count++] = *p;
        if (!inFraction)
            ++integerDigits;
    }
    int exponent = 0;
    if (p < end && *p == 'e') {
        ++p;
        std::from_chars(p + (*p == '+' ? 1 : 0), end, exponent);
    }
    out.n = integerDigits + exponent;
    // Leading zeros shift the point; trailing zeros carry nothing.
    int lead = 0;
    while (lead < out.count && out.digits[lead] == '0') {
        ++lead;
        --out.n;
    }
    if (lead)
        std::memmove(out.digits, out.digits + lead, size_t(out.count - lead));
    out.count -= lead;
    while (out.count > 0 && out.digits[out.count - 1] == '0')
        --out.count;
    return out;
}

// Writes the JavaScript text of `value` into `buffer` (at least 40 bytes); returns its length.
int formatNumberInto(double value, char *buffer)
{
    if (!std::isfinite(value)) {
        std::memcpy(buffer, "null", 4);
        return 4;
    }
    if (value == 0) {
        buffer[0] = '0';
        return 1;
    }
    // Integers below 2^53 print as themselves.
    if (std::fabs(value) < 9007199254740992.0 && value == std::trunc(value)) {
        const auto result = std::to_chars(buffer, buffer + 40, qint64(value));
        return int(result.ptr - buffer);
    }
    char *out = buffer;
    if (value < 0) {
        *out++ = '-';
        value = -value;
    }
    // Few decimals (prices, coordinates): the fewest fraction digits f for which
    // m / 10^f gives the value back are the shortest digits; with m an exact double
    // that division is one correctly rounded operation, so the test is exact.
    if (value >= 1e-6 && value < 1e15) {
        double scale = 1;
        for (int f = 1; f <= 15; ++f) {
            scale *= 10;
            const double scaled = value * scale;
            // Far enough below 2^53 that the nearest integer is the only candidate.
            if (scaled >= 1e15)
                break;
            const double m = std::nearbyint(scaled);
            if (m / scale != value)
                continue;
            char digits[24];
            const int count = int(std::to_chars(digits, digits + sizeof digits, qint64(m)).ptr - digits);
            if (count <= f) {
                *out++ = '0';
                *out++ = '.';
                for (int i = count; i < f; ++i)
                    *out++ = '0';
                std::memcpy(out, digits, size_t(count));
                out += count;
            } else {
                std::memcpy(out, digits, size_t(count - f));
                out += count - f;
                *out++ = '.';
                std::memcpy(out, digits + count - f, size_t(f));
                out += f;
            }
            return int(out - buffer);
        }
    }
    const DecimalDigits d = shortestDigits(value);
    const int k = d.count;
    const int n = d.n;
    if (k == 0) {
        *out++ = '0';
    } else if (k <= n && n <= 21) {
        std::memcpy(out, d.digits, size_t(k));
        out += k;
        for (int i = 0; i < n - k; ++i)
            *out++ = '0';
    } else if (0 < n && n <= 21) {
        std::memcpy(out, d.digits, size_t(n));
        out += n;
        *out++ = '.';
        std::memcpy(out, d.digits + n, size_t(k - n));
        out += k - n;
    } else if (-6 < n && n <= 0) {
        *out++ = '0';
        *out++ = '.';
        for (int i = 0; i < -n; ++i)
            *out++ = '0';
        std::memcpy(out, d.digits, size_t(k));
        out += k;
    } else {
        *out++ = d.digits[0];
        if (k > 1) {
            *out++ = '.';
            std::memcpy(out, d.digits + 1, size_t(k - 1));
            out += k - 1;
        }
        *out++ = 'e';
        const int e = n - 1;
        *out++ = e >= 0 ? '+' : '-';
        const auto result = std::to_chars(out, out + 8, e >= 0 ? e : -e);
        out = result.ptr;
    }
    return int(out - buffer);
}

// Appends to a growing buffer through a raw cursor; one resize at the end.
template <typename Char, typename Container>
class Sink
{
public:
    explicit Sink(Container &out)
        : m_out(out)
        , m_used(out.size())
    {
        m_data = reinterpret_cast<Char *>(m_out.data());
        m_capacity = m_out.size();
    }
    ~Sink() { m_out.resize(m_used); }

    Char *reserve(qsizetype n)
    {
        if (Q_UNLIKELY(m_used + n > m_capacity))
            grow(n);
        return m_data + m_used;
    }
    void commit(qsizetype n) { m_used += n; }
    qsizetype used() const { return m_used; }
    void checkpoint() {}
    static constexpr bool counting = false;

    void put(Char c)
    {
        *reserve(1) = c;
        ++m_used;
    }
    void put(const Char *data, qsizetype n)
    {
        std::memcpy(reserve(n), data, size_t(n) * sizeof(Char));
        m_used += n;
    }
    void putAscii(const char *data, qsizetype n)
    {
        Char *d = reserve(n);
        for (qsizetype i = 0; i < n; ++i)
            d[i] = Char(static_cast<unsigned char>(data[i]));
        m_used += n;
    }

private:
    Q_DECL_COLD_FUNCTION void grow(qsizetype n)
    {
        m_out.resize(std::max<qsizetype>(m_used + n, m_out.size() * 2 + 4096));
        m_data = reinterpret_cast<Char *>(m_out.data());
        m_capacity = m_out.size();
    }

    Container &m_out;
    qsizetype m_used;
    Char *m_data = nullptr;
    qsizetype m_capacity = 0;
};

// Writes into a region sized beforehand (the pieces of a large array, see writePiecewise).
template <typename Char>
class FixedSink
{
public:
    explicit FixedSink(Char *data)
        : m_data(data)
    {
    }

    Char *reserve(qsizetype) { return m_data + m_used; }
    void commit(qsizetype n) { m_used += n; }
    qsizetype used() const { return m_used; }
    void checkpoint() {}
    void put(Char c) { m_data[m_used++] = c; }
    void put(const Char *data, qsizetype n)
    {
        std::memcpy(m_data + m_used, data, size_t(n) * sizeof(Char));
        m_used += n;
    }
    void putAscii(const char *data, qsizetype n)
    {
        for (qsizetype i = 0; i < n; ++i)
            m_data[m_used + i] = Char(static_cast<unsigned char>(data[i]));
        m_used += n;
    }
    static constexpr bool counting = false;

private:
    Char *m_data;
    qsizetype m_used = 0;
};

// Only counts what would be written; text that must be built goes to scratch space.
template <typename Char>
class CountingSink
{
public:
    Char *reserve(qsizetype n)
    {
        if (n > qsizetype(m_scratch.size()))
            m_scratch.resize(size_t(n));
        return m_scratch.data();
    }
    void commit(qsizetype n) { m_used += n; }
    qsizetype used() const { return m_used; }
    void checkpoint() {}
    void put(Char) { ++m_used; }
    void put(const Char *, qsizetype n) { m_used += n; }
    void putAscii(const char *, qsizetype n) { m_used += n; }
    static constexpr bool counting = true;

private:
    std::vector<Char> m_scratch;
    qsizetype m_used = 0;
};

// Writes to a device through a buffer of about a megabyte, emptied between elements so
// that text just written (a key the writer copies again) is still in the buffer.
class DeviceSink
{
public:
    explicit DeviceSink(QIODevice &device)
        : m_device(device)
    {
        m_buffer.resize(bufferSize);
        m_data = m_buffer.data();
    }

    char *reserve(qsizetype n)
    {
        if (Q_UNLIKELY(m_used + n > m_buffer.size())) {
            m_buffer.resize(std::max<qsizetype>(m_used + n, 2 * m_buffer.size()));
            m_data = m_buffer.data();
        }
        return m_data + m_used;
    }
    void commit(qsizetype n) { m_used += n; }
    qsizetype used() const { return m_flushed + m_used; }
    void checkpoint()
    {
        if (m_used >= bufferSize)
            flush();
    }
    static constexpr bool counting = false;

    void put(char c)
    {
        *reserve(1) = c;
        ++m_used;
    }
    void put(const char *data, qsizetype n)
    {
        std::memcpy(reserve(n), data, size_t(n));
        m_used += n;
    }
    void putAscii(const char *data, qsizetype n) { put(data, n); }
    // Text of megabytes goes to the device as it is, after what the buffer holds.
    void putDirect(const char *data, qsizetype n)
    {
        flush();
        if (m_ok && n > 0)
            m_ok = m_device.write(data, n) == n;
        m_flushed += n;
    }

    // Writes what is left; false when the device failed to take any of it.
    bool finish()
    {
        flush();
        return m_ok;
    }

private:
    static constexpr qsizetype bufferSize = qsizetype(1) << 20;

    void flush()
    {
        if (m_ok && m_used > 0)
            m_ok = m_device.write(m_buffer.constData(), m_used) == m_used;
        m_flushed += m_used;
        m_used = 0;
    }

    QIODevice &m_device;
    // Not zeroed first: a document written in batches (see writeInPieces) uses little of it.
    QByteArray m_buffer;
    char *m_data = nullptr;
    qsizetype m_used = 0;
    qsizetype m_flushed = 0;
    bool m_ok = true;
};

constexpr char hexDigits[] = "0123456789abcdef";

// The ASCII characters a JSON string literal takes as they are.
constexpr auto plainAscii = [] {
    std::array<bool, 128> table{};
    for (int c = 0x20; c < 0x80; ++c)
        table[c] = c != '"' && c != '\\';
    return table;
}();

// Writes `u` as a \uXXXX escape.
template <typename Char>
void putUnitEscape(Char *&d, char16_t u)
{
    *d++ = '\\';
    *d++ = 'u';
    *d++ = Char(hexDigits[u >> 12]);
    *d++ = Char(hexDigits[(u >> 8) & 0xF]);
    *d++ = Char(hexDigits[(u >> 4) & 0xF]);
    *d++ = Char(hexDigits[u & 0xF]);
}

// Escapes only what JSON requires; everything else passes through, so output stays
// readable UTF-8/UTF-16.
// Writes the escape of `u` when JSON requires one.
template <typename Char>
bool putEscape(Char *&d, char16_t u)
{
    switch (u) {
    case '"': *d++ = '\\'; *d++ = '"'; return true;
    case '\\': *d++ = '\\'; *d++ = '\\'; return true;
    case '\b': *d++ = '\\'; *d++ = 'b'; return true;
    case '\t': *d++ = '\\'; *d++ = 't'; return true;
    case '\n': *d++ = '\\'; *d++ = 'n'; return true;
    case '\f': *d++ = '\\'; *d++ = 'f'; return true;
    case '\r': *d++ = '\\'; *d++ = 'r'; return true;
    default:
        break;
    }
    if (u >= 0x20)
        return false;
    putUnitEscape(d, u);
    return true;
}

// Writes [p, end) as the inside of a string literal from `d` on, and returns where it stopped:
// 6 units at most per unit (an escape in UTF-16), or 3 bytes (UTF-8).
template <typename Char>
Char *putEscaped(Char *d, const char16_t *p, const char16_t *end)
{
    while (p < end) {
#if defined(__SSE2__)
        if constexpr (sizeof(Char) == 1) {
            // Eight plain ASCII units at a time, narrowed to bytes.
            if (end - p >= 8) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
                const __m128i nonAscii = _mm_andnot_si128(
                    _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(short(0xFF80))),
                                    _mm_setzero_si128()),
                    _mm_set1_epi16(-1));
                const __m128i special = _mm_or_si128(
                    _mm_or_si128(_mm_cmplt_epi16(v, _mm_set1_epi16(0x20)),
                                 _mm_cmpeq_epi16(v, _mm_set1_epi16('"'))),
                    _mm_cmpeq_epi16(v, _mm_set1_epi16('\\')));
                if (_mm_movemask_epi8(_mm_or_si128(nonAscii, special)) == 0) {
                    _mm_storel_epi64(reinterpret_cast<__m128i *>(d), _mm_packus_epi16(v, v));
                    d += 8;
                    p += 8;
                    continue;
                }
            }
        }
#endif
        const char16_t u = *p++;
        if (u < 0x80 && plainAscii[u]) {
            *d++ = Char(u);
            continue;
        }
        if (putEscape(d, u))
            continue;
        // An unpaired surrogate is written as its escape, as JavaScript writes it, so the
        // text reads back the same once encoded.
        const bool paired = u >= 0xD800 && u <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF;
        if (u >= 0xD800 && u <= 0xDFFF && !paired) {
            putUnitEscape(d, u);
            continue;
        }
        if constexpr (sizeof(Char) == 2) {
            *d++ = Char(u);
            if (paired)
                *d++ = Char(*p++);
        } else {
            char32_t cp = u;
            if (paired)
                cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (*p++ - 0xDC00);
            if (cp < 0x800) {
                *d++ = Char(0xC0 | (cp >> 6));
                *d++ = Char(0x80 | (cp & 0x3F));
            } else if (cp < 0x10000) {
                *d++ = Char(0xE0 | (cp >> 12));
                *d++ = Char(0x80 | ((cp >> 6) & 0x3F));
                *d++ = Char(0x80 | (cp & 0x3F));
            } else {
                *d++ = Char(0xF0 | (cp >> 18));
                *d++ = Char(0x80 | ((cp >> 12) & 0x3F));
                *d++ = Char(0x80 | ((cp >> 6) & 0x3F));
                *d++ = Char(0x80 | (cp & 0x3F));
            }
        }
    }
    return d;
}

// The same for Latin-1 text.
template <typename Char>
Char *putEscaped(Char *d, const unsigned char *p, const unsigned char *end)
{
    while (p < end) {
#if defined(__SSE2__)
        // Sixteen plain ASCII characters at a time (as signed bytes, those from 0x80 up
        // are below 0x20 too).
        if (end - p >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const __m128i special = _mm_or_si128(
                _mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)),
                             _mm_cmpeq_epi8(v, _mm_set1_epi8('"'))),
                _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')));
            if (_mm_movemask_epi8(special) == 0) {
                if constexpr (sizeof(Char) == 1) {
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(d), v);
                } else {
                    const __m128i zero = _mm_setzero_si128();
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(d), _mm_unpacklo_epi8(v, zero));
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 8), _mm_unpackhi_epi8(v, zero));
                }
                d += 16;
                p += 16;
                continue;
            }
        }
#endif
        const unsigned char c = *p++;
        if (c < 0x80 && plainAscii[c]) {
            *d++ = Char(c);
            continue;
        }
        if (putEscape(d, c))
            continue;
        if constexpr (sizeof(Char) == 2) {
            *d++ = Char(c);
        } else {
            *d++ = Char(0xC0 | (c >> 6));
            *d++ = Char(0x80 | (c & 0x3F));
        }
    }
    return d;
}

template <typename S>
constexpr bool isGrowingSink = false;
template <typename Char, typename Container>
constexpr bool isGrowingSink<Sink<Char, Container>> = true;

// A string of megabytes (an embedded file) is escaped in stretches side by side: for a
// device in rounds, each stretch into a buffer of its own that the device then takes as it
// is; in memory, each stretch measured and then written into its place. Elsewhere (the
// pieces of a long array, themselves written side by side) in one go.
constexpr qsizetype escapeStretch = qsizetype(256) << 10;

template <typename Char, typename S, typename Unit>
void putLongQuoted(S &sink, const Unit *text, qsizetype size)
{
    constexpr qsizetype stretch = escapeStretch;
    std::vector<qsizetype> starts;
    if constexpr (sizeof(Unit) == 2) {
        starts = QelJSONString::stretchStarts(QStringView(text, size), stretch);
    } else {
        for (qsizetype at = 0; at < size; at += stretch)
            starts.push_back(at);
        starts.push_back(size);
    }
    const qsizetype pieces = qsizetype(starts.size()) - 1;
    const auto length = [&](qsizetype k) { return starts[size_t(k) + 1] - starts[size_t(k)]; };
    const auto escape = [&](qsizetype k, Char *d) {
        return putEscaped(d, text + starts[size_t(k)], text + starts[size_t(k) + 1]) - d;
    };
    sink.put(Char('"'));
    if constexpr (std::is_same_v<S, DeviceSink>) {
        const qsizetype width = HostPlatform::pieceThreads();
        std::vector<QByteArray> buffers(static_cast<size_t>(width));
        std::vector<qsizetype> written(static_cast<size_t>(width));
        for (qsizetype first = 0; first < pieces; first += width) {
            const qsizetype round = std::min(width, pieces - first);
            runPieces(round, [&](qsizetype k) {
                QByteArray &buffer = buffers[size_t(k)];
                if (buffer.size() < length(first + k) * 6)
                    buffer.resize(length(first + k) * 6);
                written[size_t(k)] = escape(first + k, buffer.data());
            });
            for (qsizetype k = 0; k < round; ++k)
                sink.putDirect(buffers[size_t(k)].constData(), written[size_t(k)]);
        }
    } else if constexpr (isGrowingSink<S>) {
        sink.commit(QelJSONString::escapeStretches<Char>(
            pieces, [&](qsizetype k) { return length(k) * 6; }, escape,
            [&](qsizetype total) { return sink.reserve(total); }));
    } else {
        Char *const d = sink.reserve(size * 6);
        sink.commit(putEscaped(d, text, text + size) - d);
    }
    sink.put(Char('"'));
}

template <typename Char, typename S, typename Unit>
void putQuoted(S &sink, const Unit *text, qsizetype size)
{
    if (size >= 2 * escapeStretch)
        return putLongQuoted<Char>(sink, text, size);
    Char *d = sink.reserve(size * 6 + 2);
    Char *const begin = d;
    *d++ = '"';
    d = putEscaped(d, text, text + size);
    *d++ = '"';
    sink.commit(d - begin);
}

template <typename Char, typename S>
void putQuotedUtf16(S &sink, QStringView text)
{
    putQuoted<Char>(sink, text.utf16(), text.size());
}

template <typename Char, typename S>
void putQuotedLatin1(S &sink, QLatin1StringView text)
{
    putQuoted<Char>(sink, reinterpret_cast<const unsigned char *>(text.data()), text.size());
}

template <typename Char, typename S>
void putQuoted(S &sink, QAnyStringView text)
{
    text.visit([&sink](auto view) {
        if constexpr (std::is_same_v<decltype(view), QLatin1StringView>)
            putQuotedLatin1<Char>(sink, view);
        else if constexpr (std::is_same_v<decltype(view), QStringView>)
            putQuotedUtf16<Char>(sink, view);
        else
            putQuotedUtf16<Char>(sink, QStringView(view.toString()));
    });
}

template <typename Char, typename S>
class Writer
{
public:
    Writer(S &sink, const Char *indent, qsizetype indentSize, bool pretty,
           const Char *prefix, qsizetype prefixSize)
        : m_sink(sink)
        , m_indent(indent, indent + indentSize)
        , m_pretty(pretty)
        , m_prefix(prefix, prefix + prefixSize)
    {
    }

    // Lets the writer hand a long array anywhere in the value to several threads (the
    // array of `{"data": […]}` or of a GeoJSON collection). Only the writer of a whole
    // document does: the writers of its pieces write in sequence.
    void writeLongArraysInPieces() { m_inPieces = true; }

    void write(const QelJSON &value)
    {
        switch (value.kind()) {
        case QelJSON::Kind::Bool:
            if (value.toBool())
                m_sink.putAscii("true", 4);
            else
                m_sink.putAscii("false", 5);
            return;
        case QelJSON::Kind::Number: {
            if (const QLatin1StringView source = value.numberSource(); !source.isEmpty()) {
                m_sink.putAscii(source.data(), int(source.size()));
                return;
            }
            char buffer[48];
            m_sink.putAscii(buffer, formatNumberInto(value.toNumber(), buffer));
            return;
        }
        case QelJSON::Kind::String:
            putQuoted<Char>(m_sink, value.stringView());
            return;
        case QelJSON::Kind::Null:
            m_sink.putAscii("null", 4);
            return;
        case QelJSON::Kind::Array: {
            if (QelJSON::Pool::Chain::level(value)) {
                writeChain(value);
                return;
            }
            const auto items = value.items();
            if (items.empty()) {
                m_sink.putAscii("[]", 2);
                return;
            }
            m_sink.put(Char('['));
            open();
            if (!m_inPieces || !writeInPieces(items)) {
                bool first = true;
                for (const QelJSON &item : items) {
                    if (!first)
                        m_sink.put(Char(','));
                    first = false;
                    m_sink.checkpoint();
                    newline();
                    write(item);
                }
            }
            close();
            m_sink.put(Char(']'));
            return;
        }
        case QelJSON::Kind::Object: {
            if (QelJSON::Pool::Chain::level(value)) {
                writeChain(value);
                return;
            }
            const auto members = value.members();
            if (members.empty()) {
                m_sink.putAscii("{}", 2);
                return;
            }
            m_sink.put(Char('{'));
            open();
            if (!m_inPieces || !writeInPieces(members)) {
                bool first = true;
                for (const QelJSON::Member &member : members) {
                    if (!first)
                        m_sink.put(Char(','));
                    first = false;
                    m_sink.checkpoint();
                    newline();
                    putKey(member.key);
                    write(member.value);
                }
            }
            close();
            m_sink.put(Char('}'));
            return;
        }
        }
    }

    // The elements of one piece of an array whose bracket the caller writes; the
    // writer's line prefix is already that of the elements.
    void writeItems(std::span<const QelJSON> items, bool afterOthers)
    {
        bool first = !afterOthers;
        for (const QelJSON &item : items) {
            if (!first)
                m_sink.put(Char(','));
            first = false;
            newline();
            write(item);
        }
    }

    // The same for the members of one piece of an object.
    void writeItems(std::span<const QelJSON::Member> members, bool afterOthers)
    {
        bool first = !afterOthers;
        for (const QelJSON::Member &member : members) {
            if (!first)
                m_sink.put(Char(','));
            first = false;
            newline();
            putKey(member.key);
            write(member.value);
        }
    }

private:
    // A packed run of one-element containers, as write() writes each, from its record.
    void writeChain(const QelJSON &value)
    {
        using Chain = QelJSON::Pool::Chain;
        const char *const record = Chain::record(value);
        const size_t levels = Chain::level(value);
        for (size_t i = levels; i-- > 0;) {
            const char *const wrapper = Chain::wrapper(record, i);
            const bool array = Chain::isArray(wrapper);
            m_sink.put(Char(array ? '[' : '{'));
            open();
            m_sink.checkpoint();
            newline();
            if (!array)
                putKey(Chain::key(wrapper));
        }
        write(Chain::innermost(record));
        for (size_t i = 0; i < levels; ++i) {
            close();
            m_sink.put(Char(Chain::isArray(Chain::wrapper(record, i)) ? ']' : '}'));
        }
    }

    // The elements of a long array or the members of a large object, as writeItems writes
    // them, on several threads: into a region measured beforehand, or for a device in
    // rounds of batches written side by side. False, having written nothing, for a
    // container too small to be worth it.
    template <typename Element>
    bool writeInPieces(std::span<const Element> items)
    {
        constexpr qsizetype itemsPerPiece = 16384;
        constexpr qsizetype itemsPerBatch = 2048;
        const qsizetype count = qsizetype(items.size());
        // A few hundred large entries (the groups of an index by group and id) are worth the
        // threads as many small ones are: each counts for the entries of its first one's value.
        // Not a few entries: one of them may be the bulk, which its own writer then cuts.
        const qsizetype perPiece = std::is_same_v<S, DeviceSink> ? itemsPerBatch : itemsPerPiece;
        const bool many = HostPlatform::pieceCount(count, perPiece) >= 2;
        const qsizetype weight = many ? 1 : 1 + entryCount(items.front());
        const qsizetype weighted = count * weight;
        if (!many && (count < 4 * HostPlatform::pieceThreads() || HostPlatform::pieceCount(weighted, perPiece) < 2))
            return false;
        const auto pieceWriter = [this](auto &sink) {
            using Piece = std::remove_reference_t<decltype(sink)>;
            return Writer<Char, Piece>(sink, m_indent.data(), qsizetype(m_indent.size()), m_pretty,
                                       m_prefix.data(), qsizetype(m_prefix.size()));
        };
        if constexpr (std::is_same_v<S, DeviceSink>) {
            // A batch is held until the device takes it: elements that print long (deeply
            // nested, every line indented far) get fewer to a batch, so a round stays near
            // a quarter of a megabyte a batch (the round's batches are all held at once).
            constexpr qsizetype bytesPerBatch = qsizetype(256) << 10;
            const qsizetype width = std::min(count, HostPlatform::pieceCount((weighted + itemsPerBatch - 1) / itemsPerBatch, 1));
            std::vector<QByteArray> buffers(static_cast<size_t>(width));
            // The first round, of a few elements a batch, tells how long they print: few
            // enough that elements of kilobytes each (every line indented a hundred levels
            // deep) hold little more than a later round does. Large entries go one a batch.
            const qsizetype fewest = std::clamp<qsizetype>(16 / weight, 1, 16);
            qsizetype perBatch = fewest;
            for (qsizetype first = 0; first < count;) {
                const qsizetype round = std::min(width, (count - first + perBatch - 1) / perBatch);
                runPieces(round, [&](qsizetype k) {
                    const qsizetype from = first + k * perBatch;
                    QByteArray &buffer = buffers[size_t(k)];
                    buffer.resize(0);
                    // Room for the batch from the start: grown as it fills, its copies would
                    // be left behind in the allocator.
                    buffer.reserve(2 * bytesPerBatch);
                    Sink<char, QByteArray> sink(buffer);
                    pieceWriter(sink).writeItems(items.subspan(size_t(from), size_t(std::min(perBatch, count - from))),
                                                 from > 0);
                });
                qsizetype written = 0;
                for (qsizetype k = 0; k < round; ++k) {
                    written += buffers[size_t(k)].size();
                    m_sink.putDirect(buffers[size_t(k)].constData(), buffers[size_t(k)].size());
                    if (buffers[size_t(k)].capacity() > 2 * bytesPerBatch)
                        buffers[size_t(k)] = QByteArray();
                }
                first += round * perBatch;
                const qsizetype perItem = std::max<qsizetype>(1, written / std::max<qsizetype>(1, round * perBatch));
                perBatch = std::clamp(bytesPerBatch / perItem, fewest, itemsPerBatch);
            }
            return true;
        } else {
            const qsizetype pieces = std::min(count, HostPlatform::pieceCount(weighted, itemsPerPiece));
            const auto piece = [&](qsizetype k) {
                const size_t from = items.size() * size_t(k) / size_t(pieces);
                const size_t to = items.size() * size_t(k + 1) / size_t(pieces);
                return items.subspan(from, to - from);
            };
            std::vector<qsizetype> offsets(size_t(pieces) + 1, 0);
            runPieces(pieces, [&](qsizetype k) {
                CountingSink<Char> sink;
                pieceWriter(sink).writeItems(piece(k), k > 0);
                offsets[size_t(k) + 1] = sink.used();
            });
            for (qsizetype k = 0; k < pieces; ++k)
                offsets[size_t(k) + 1] += offsets[size_t(k)];
            Char *const region = m_sink.reserve(offsets.back());
            runPieces(pieces, [&](qsizetype k) {
                FixedSink<Char> sink(region + offsets[size_t(k)]);
                pieceWriter(sink).writeItems(piece(k), k > 0);
            });
            m_sink.commit(offsets.back());
            return true;
        }
    }

    // How many entries a value holds directly: none for a scalar or a packed chain.
    static qsizetype entryCount(const QelJSON &value)
    {
        if (QelJSON::Pool::Chain::level(value))
            return 0;
        switch (value.kind()) {
        case QelJSON::Kind::Array:
            return qsizetype(value.items().size());
        case QelJSON::Kind::Object:
            return qsizetype(value.members().size());
        default:
            return 0;
        }
    }
    static qsizetype entryCount(const QelJSON::Member &member) { return entryCount(member.value); }

    // The quoted key and its colon. Parsed documents share the storage of repeated keys,
    // so the text of a key seen before (same storage, same length) is copied as it was
    // written. The tree does not change while it is written, so the storage cannot
    // have been reused for other text.
    void putKey(QStringView key)
    {
        const char16_t *const data = key.utf16();
        const qsizetype size = key.size();
        KeySlot &slot = m_keySlots[(quintptr(data) >> 3 ^ quintptr(size)) % keySlotCount];
        if (slot.data == data && slot.size == size) {
            if constexpr (!S::counting)
                std::memcpy(m_sink.reserve(slot.length), m_keyText.data() + slot.offset,
                            size_t(slot.length) * sizeof(Char));
            m_sink.commit(slot.length);
            return;
        }
        const qsizetype before = m_sink.used();
        putQuotedUtf16<Char>(m_sink, key);
        if (m_pretty)
            m_sink.putAscii(": ", 2);
        else
            m_sink.put(Char(':'));
        if (size > 48)
            return;
        if (m_keyText.size() > 65536) {
            m_keyText.clear();
            m_keySlots.fill(KeySlot{});
        }
        const qsizetype length = m_sink.used() - before;
        slot = KeySlot{data, size, qsizetype(m_keyText.size()), length};
        if constexpr (!S::counting) {
            const Char *const written = m_sink.reserve(0) - length;
            m_keyText.insert(m_keyText.end(), written, written + length);
        }
    }

    void open()
    {
        if (m_pretty)
            m_prefix.insert(m_prefix.end(), m_indent.begin(), m_indent.end());
    }
    void close()
    {
        if (!m_pretty)
            return;
        m_prefix.resize(m_prefix.size() - m_indent.size());
        newline();
    }
    void newline()
    {
        if (!m_pretty)
            return;
        const qsizetype n = qsizetype(m_prefix.size());
        Char *d = m_sink.reserve(n + 1);
        *d++ = Char('\n');
        const Char *prefix = m_prefix.data();
        for (qsizetype i = 0; i < n; ++i) // a few units: cheaper than a memcpy call
            d[i] = prefix[i];
        m_sink.commit(n + 1);
    }

    struct KeySlot
    {
        const char16_t *data = nullptr;
        qsizetype size = -1;
        qsizetype offset = 0;
        qsizetype length = 0;
    };
    static constexpr size_t keySlotCount = 64;

    S &m_sink;
    std::array<KeySlot, keySlotCount> m_keySlots{};
    std::vector<Char> m_keyText;
    std::vector<Char> m_indent;
    bool m_pretty;
    std::vector<Char> m_prefix;
    bool m_inPieces = false;
};

// A large array is written in pieces on several threads: each piece is measured first,
// then written straight into its place in the output.
template <typename Char, typename Container>
bool writePiecewise(const QelJSON &value, Container &output, const Char *indent,
                    qsizetype indentSize, bool pretty, const Char *prefix, qsizetype prefixSize)
{
    constexpr qsizetype itemsPerPiece = 16384;
    if (!value.isArray())
        return false;
    const std::span<const QelJSON> items = value.items();
    const qsizetype pieces = HostPlatform::pieceCount(qsizetype(items.size()), itemsPerPiece);
    if (pieces < 2)
        return false;
    std::vector<Char> inner(prefix, prefix + prefixSize);
    if (pretty)
        inner.insert(inner.end(), indent, indent + indentSize);
    const auto piece = [&](qsizetype k) {
        const size_t from = items.size() * size_t(k) / size_t(pieces);
        const size_t to = items.size() * size_t(k + 1) / size_t(pieces);
        return items.subspan(from, to - from);
    };
    const auto inParallel = [pieces](const auto &work) { runPieces(pieces, work); };

    std::vector<qsizetype> offsets(size_t(pieces) + 1, 0);
    inParallel([&](qsizetype k) {
        CountingSink<Char> sink;
        Writer<Char, CountingSink<Char>> writer(sink, indent, indentSize, pretty, inner.data(),
                                                qsizetype(inner.size()));
        writer.writeItems(piece(k), k > 0);
        offsets[size_t(k) + 1] = sink.used();
    });
    for (qsizetype k = 0; k < pieces; ++k)
        offsets[size_t(k) + 1] += offsets[size_t(k)];
    const qsizetype body = offsets.back();
    const qsizetype closing = pretty ? 1 + prefixSize : 0;
    const qsizetype base = output.size();
    HostPlatform::reserveLarge(output, base + 1 + body + closing + 1);
    output.resize(base + 1 + body + closing + 1);
    Char *const out = reinterpret_cast<Char *>(output.data()) + base;
    out[0] = Char('[');
    inParallel([&](qsizetype k) {
        FixedSink<Char> sink(out + 1 + offsets[size_t(k)]);
        Writer<Char, FixedSink<Char>> writer(sink, indent, indentSize, pretty, inner.data(),
                                             qsizetype(inner.size()));
        writer.writeItems(piece(k), k > 0);
        Q_ASSERT(sink.used() == offsets[size_t(k) + 1] - offsets[size_t(k)]);
    });
    Char *tail = out + 1 + body;
    if (pretty) {
        *tail++ = Char('\n');
        std::copy(prefix, prefix + prefixSize, tail);
        tail += prefixSize;
    }
    *tail = Char(']');
    return true;
}

} // namespace

qint64 QelJSON::writtenSizeAtLeast(const QelJSON &value, qint64 limit)
{
    qint64 size = 0;
    std::vector<const QelJSON *> pending{&value};
    while (!pending.empty() && size <= limit) {
        const QelJSON *next = pending.back();
        pending.pop_back();
        size += 1 + (next->isString() ? next->stringView().size() : 0);
        for (const QelJSON &item : next->items())
            pending.push_back(&item);
        for (const Member &member : next->members()) {
            size += member.key.view().size();
            pending.push_back(&member.value);
        }
    }
    return size;
}

void QelJSON::write(const QelJSON &value, QString &output, std::optional<QStringView> indentUnit,
                    QStringView linePrefix)
{
    const QStringView indent = indentUnit.value_or(QStringView());
    if (writePiecewise<char16_t>(value, output, indent.utf16(), indent.size(), indentUnit.has_value(),
                                 linePrefix.utf16(), linePrefix.size()))
        return;
    Sink<char16_t, QString> sink(output);
    Writer<char16_t, Sink<char16_t, QString>> writer(sink, indent.utf16(), indent.size(),
                                                     indentUnit.has_value(), linePrefix.utf16(),
                                                     linePrefix.size());
    writer.writeLongArraysInPieces();
    writer.write(value);
}

void QelJSON::writeUtf8(const QelJSON &value, QByteArray &output,
                        std::optional<QByteArrayView> indentUnit, QByteArrayView linePrefix)
{
    const QByteArrayView indent = indentUnit.value_or(QByteArrayView());
    if (writePiecewise<char>(value, output, indent.data(), indent.size(), indentUnit.has_value(),
                             linePrefix.data(), linePrefix.size()))
        return;
    Sink<char, QByteArray> sink(output);
    Writer<char, Sink<char, QByteArray>> writer(sink, indent.data(), indent.size(),
                                                indentUnit.has_value(), linePrefix.data(),
                                                linePrefix.size());
    writer.writeLongArraysInPieces();
    writer.write(value);
}

bool QelJSON::writeUtf8(const QelJSON &value, QIODevice &device,
                        std::optional<QByteArrayView> indentUnit)
{
    const QByteArrayView indent = indentUnit.value_or(QByteArrayView());
    DeviceSink sink(device);
    Writer<char, DeviceSink> writer(sink, indent.data(), indent.size(), indentUnit.has_value(),
                                    nullptr, 0);
    writer.writeLongArraysInPieces();
    writer.write(value);
    return sink.finish();
}

QString QelJSON::toJSONText(std::optional<QStringView> indentUnit) const
{
    QString out;
    write(*this, out, indentUnit);
    // The writer grows its output in large steps; a short text kept by the million (a tree's
    // or a table's cells) must not keep that room.
    if (out.capacity() > out.size() + 64)
        out.squeeze();
    return out;
}

QString QelJSON::formatNumber(double value)
{
    char buffer[48];
    return QString::fromLatin1(buffer, formatNumberInto(value, buffer));
}

void QelJSON::appendNumber(double value, QString &output)
{
    char buffer[48];
    const int length = formatNumberInto(value, buffer);
    const qsizetype base = output.size();
    output.resize(base + length);
    char16_t *out = reinterpret_cast<char16_t *>(output.data()) + base;
    for (int i = 0; i < length; ++i)
        out[i] = char16_t(static_cast<unsigned char>(buffer[i]));
}

void QelJSON::appendNumberUtf8(double value, QByteArray &output)
{
    char buffer[48];
    output.append(buffer, formatNumberInto(value, buffer));
}

QString QelJSON::quote(QAnyStringView text)
{
    QString out;
    appendQuoted(text, out);
    if (out.capacity() > out.size() + 64)
        out.squeeze();
    return out;
}

void QelJSON::appendQuoted(QAnyStringView text, QString &output)
{
    Sink<char16_t, QString> sink(output);
    putQuoted<char16_t>(sink, text);
}

// --- Queries ---------------------------------------------------------------------------

std::optional<QelJSON> QelJSON::valueForKey(const QelJSON &value, QStringView key)
{
    if (const QelJSON *found = value.find(key))
        return *found;
    return std::nullopt;
}

QelJSON QelJSON::sortedKeys(const QelJSON &value)
{
    switch (value.kind()) {
    case Kind::Array: {
        Array items;
        items.reserve(value.size());
        for (const QelJSON &item : value.items())
            items.append(sortedKeys(item));
        return QelJSON(std::move(items));
    }
    case Kind::Object: {
        Object members;
        members.reserve(value.size());
        for (const Member &member : value.members())
            members.append(Member{member.key, sortedKeys(member.value)});
        std::stable_sort(members.begin(), members.end(), [](const Member &a, const Member &b) {
            return QStringView(a.key).compare(QStringView(b.key), Qt::CaseSensitive) < 0;
        });
        return QelJSON(orderMembers(std::move(members)));
    }
    default:
        return value;
    }
}

qsizetype QelJSON::memberCount(const QelJSON &value)
{
    qsizetype count = 0;
    if (value.isObject()) {
        for (const Member &member : value.members())
            count += 1 + memberCount(member.value);
    } else if (value.isArray()) {
        for (const QelJSON &item : value.items())
            count += memberCount(item);
    }
    return count;
}

} // namespace DesktopWorkspace
