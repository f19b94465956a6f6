#include "HostPlatform/LargeBuffers.h"
#include "HostPlatform/ParallelPieces.h"

#include <QTest>

#include <memory>
#include <optional>
#include <tuple>

using namespace HostPlatform;

namespace {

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
    void reachesIntoTuplesOptionalsAndPointers();
    void releaseInBackgroundFreesTheValue();
};

void TestLargeBuffers::keepsWhatIsShared()
{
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
    QString text(1 << 20, u'x');
    dropPagesBeforeFree(text);
    QCOMPARE(text.count(u'x'), qsizetype(1 << 20));
}

void TestLargeBuffers::dropsTheOnlyHoldersPages()
{
    QString text(large, u'x');
    dropPagesBeforeFree(text);
    QVERIFY(onlyZeros(QStringView(text).mid(4096, large - 8192)));

    QList<qsizetype> starts(large / 8, 3);
    dropPagesBeforeFree(starts);
    QCOMPARE(starts.count(0), starts.size() - starts.count(3));
    QVERIFY(starts.count(0) > starts.size() / 2);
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
    auto witness = std::make_shared<int>(0);
    std::weak_ptr<int> watched = witness;
    releaseInBackground(std::make_tuple(kept, std::move(witness)));
    QTRY_VERIFY(watched.expired());
    QCOMPARE(kept.count(u'x'), large);
}

QTEST_GUILESS_MAIN(TestLargeBuffers)
#include "tst_largebuffers.moc"
