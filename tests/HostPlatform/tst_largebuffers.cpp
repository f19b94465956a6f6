/*
 * Checks, by reading memory back, which bytes survive a call that drops a value's pages ahead of
 * its release. Each test fills a buffer with a known non-zero character or number, makes the call
 * while the buffer is still allocated, then counts what remains: zeros mean the pages went, the
 * old fill means they stayed. The last test instead hands a value over for background release and
 * waits for its destruction. The tests share no state, so their order does not matter.
 */
#include "HostPlatform/LargeBuffers.h"
#include "HostPlatform/ParallelPieces.h"

#include <QTest>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <tuple>

using namespace HostPlatform;

namespace {

// Counts elements, not bytes: a QString of this length holds 16 MiB, while the lists divide it by
// their element size.
constexpr qsizetype large = qsizetype(8) << 20;

bool onlyZeros(QStringView middle)
{
    return middle.count(QChar(u'\0')) == middle.size();
}

} // namespace

// A value about to be freed gives its pages back first; what anything else still holds must
// never be touched.
class TestLargeBuffers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsWhatIsShared();
    void keepsSmallBuffers();
    void dropsTheOnlyHoldersPages();
    void dropsWholePagesOfSmallBlocks_data();
    void dropsWholePagesOfSmallBlocks();
    void reachesIntoTuplesOptionalsAndPointers();
    void releaseInBackgroundFreesTheValue();
};

void TestLargeBuffers::keepsWhatIsShared()
{
    // The copy shares one buffer with the original, so pages dropped through the copy would show
    // up here as missing characters.
    const QString kept(large, u'x');
    QString leaving = kept;
    dropPagesBeforeFree(leaving);
    QCOMPARE(kept.count(u'x'), large);

    const QList<int> keptList(large / 4, 7);
    QList<int> leavingList = keptList;
    dropPagesBeforeFree(leavingList);
    QCOMPARE(keptList.count(7), large / 4);

    // Text over bytes it does not own: nothing is dropped.
    const QByteArray owner(large, 'y');
    const QByteArray raw = QByteArray::fromRawData(owner.constData(), owner.size());
    dropPagesBeforeFree(raw);
    QCOMPARE(owner.count('y'), large);
}

void TestLargeBuffers::keepsSmallBuffers()
{
    // This text has a single holder, so only its size, 2 MiB, can be what keeps it intact.
    QString text(1 << 20, u'x');
    dropPagesBeforeFree(text);
    QCOMPARE(text.count(u'x'), qsizetype(1 << 20));
}

void TestLargeBuffers::dropsTheOnlyHoldersPages()
{
    QString text(large, u'x');
    dropPagesBeforeFree(text);
    // The text need not start or end on a page boundary, so 4096 characters (8192 bytes) at each
    // end are left unchecked.
    QVERIFY(onlyZeros(QStringView(text).mid(4096, large - 8192)));

    QList<qsizetype> starts(large / 8, 3);
    dropPagesBeforeFree(starts);
    // Every element must be either 0 or still 3; any other value would mean one was partly
    // overwritten.
    QCOMPARE(starts.count(0), starts.size() - starts.count(3));
    QVERIFY(starts.count(0) > starts.size() / 2);
}

void TestLargeBuffers::dropsWholePagesOfSmallBlocks_data()
{
    QTest::addColumn<qsizetype>("offset");
    QTest::addColumn<qsizetype>("bytes");
    QTest::newRow("page-aligned") << qsizetype(0) << qsizetype(64 << 10);
    QTest::newRow("unaligned, a few pages") << qsizetype(16) << qsizetype(3 << 12);
    QTest::newRow("within one page") << qsizetype(100) << qsizetype(2000);
}

// What lies in the block's whole pages reads as zeros afterwards; the bytes of its partly
// covered pages, which may belong to other blocks, are left as they were.
void TestLargeBuffers::dropsWholePagesOfSmallBlocks()
{
    QFETCH(qsizetype, offset);
    QFETCH(qsizetype, bytes);
    const auto page = qsizetype(sysconf(_SC_PAGESIZE));
    // Rounds down to whole pages, as aligned_alloc wants a multiple of the alignment, yet leaves
    // at least one page's worth of bytes past the block.
    const qsizetype room = (offset + bytes + 2 * page) / page * page;
    const std::unique_ptr<char, decltype(&std::free)> area(static_cast<char *>(std::aligned_alloc(size_t(page), size_t(room))),
                                                           &std::free);
    std::memset(area.get(), 'z', size_t(room));
    dropWholePagesBeforeFree(area.get() + offset, bytes);
    // Start rounds up and end rounds down. With 4096-byte pages, offset 16 and 12288 bytes give
    // 4096 to 12288, so two pages are zeroed; offset 100 and 2000 bytes give 4096 to 0, so nothing
    // is.
    const qsizetype from = (offset + page - 1) / page * page;
    const qsizetype to = (offset + bytes) / page * page;
    const QByteArrayView all(area.get(), room);
    QCOMPARE(all.count('z'), room - std::max<qsizetype>(0, to - from));
    if (from < to)
        QCOMPARE(all.sliced(from, to - from).count('\0'), to - from);
}

void TestLargeBuffers::reachesIntoTuplesOptionalsAndPointers()
{
    auto held = std::make_tuple(QString(large, u'a'), std::optional<QString>(QString(large, u'b')),
                                std::make_unique<const QString>(large, u'c'), 42);
    dropPagesBeforeFree(held);
    QVERIFY(onlyZeros(QStringView(std::get<0>(held)).mid(4096, large - 8192)));
    QVERIFY(onlyZeros(QStringView(*std::get<1>(held)).mid(4096, large - 8192)));
    QVERIFY(onlyZeros(QStringView(*std::get<2>(held)).mid(4096, large - 8192)));
    QCOMPARE(std::get<3>(held), 42);
}

void TestLargeBuffers::releaseInBackgroundFreesTheValue()
{
    const QString kept(large, u'x');
    // The tuple receives the only strong reference, so the weak pointer expires exactly when the
    // tuple's element is destroyed.
    auto witness = std::make_shared<int>(0);
    std::weak_ptr<int> watched = witness;
    releaseInBackground(std::make_tuple(kept, std::move(witness)));
    QTRY_VERIFY(watched.expired());
    QCOMPARE(kept.count(u'x'), large);
}

QTEST_GUILESS_MAIN(TestLargeBuffers)
#include "tst_largebuffers.moc"
