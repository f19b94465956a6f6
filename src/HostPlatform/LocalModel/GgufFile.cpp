/*
 * Walks the header and the key/value metadata of a GGUF file from front to back, keeping the
 * architecture and its context length and skipping the rest. Both entry points check the same
 * eight bytes first, which leaves the file at the tensor count, where Reader takes over. Reader
 * moves the QFile's own position and keeps one failure flag that is never raised again once a read
 * or skip fails, so the loop can test it once per entry.
 */
#include "HostPlatform/LocalModel/GgufFile.h"

#include <limits>
#include <QFile>

namespace HostPlatform {

namespace {

// The order gives the numbers stored in the file, from 0 for u8Type to 12 for f64Type, so no name
// may be moved or inserted between others.
enum ValueType : quint32 { u8Type, i8Type, u16Type, i16Type, u32Type, i32Type, f32Type, boolType, stringType, arrayType, u64Type, i64Type, f64Type };

// Strings, arrays and unknown types give -1, which callers tell apart by testing for a size above
// 0.
qint64 scalarSize(quint32 type)
{
    switch (type) {
    case u8Type: case i8Type: case boolType: return 1;
    case u16Type: case i16Type: return 2;
    case u32Type: case i32Type: case f32Type: return 4;
    case u64Type: case i64Type: case f64Type: return 8;
    default: return -1;
    }
}

class Reader
{
public:
    explicit Reader(QFile &file) : m_file(file) {}

    bool ok() const { return m_ok; }

    template <typename T>
    T number()
    {
        T value{};
        if (m_file.read(reinterpret_cast<char *>(&value), sizeof value) != sizeof value)
            m_ok = false;
        return value;
    }

    QString string()
    {
        const quint64 length = number<quint64>();
        // The length comes from the file, so it is held against the bytes left before a buffer of
        // that size is asked for.
        if (!m_ok || length > quint64(m_file.size() - m_file.pos())) {
            m_ok = false;
            return {};
        }
        return QString::fromUtf8(m_file.read(qint64(length)));
    }

    void skip(qint64 bytes)
    {
        if (bytes < 0 || bytes > m_file.size() - m_file.pos() || !m_file.seek(m_file.pos() + bytes))
            m_ok = false;
    }

    void skipValue(quint32 type, int depth = 0)
    {
        if (type == stringType) {
            // A length too large for qint64 turns negative here, and skip() refuses it.
            skip(qint64(number<quint64>()));
        } else if (type == arrayType) {
            const quint32 elementType = number<quint32>();
            const quint64 count = number<quint64>();
            // With the count held to the file's size, the product with an element size of at most
            // 8 cannot overflow. Depths 0 to 2 pass, so a fourth nested array fails.
            if (!m_ok || depth > 2 || count > quint64(m_file.size())) {
                m_ok = false;
                return;
            }
            if (const qint64 size = scalarSize(elementType); size > 0) {
                // An array of 1000 f32Type values is passed with one seek of 4000 bytes.
                skip(qint64(count) * size);
                return;
            }
            for (quint64 i = 0; i < count && m_ok; ++i)
                skipValue(elementType, depth + 1);
        } else if (const qint64 size = scalarSize(type); size > 0) {
            skip(size);
        } else {
            m_ok = false;
        }
    }

private:
    QFile &m_file;
    bool m_ok = true;
};

bool readMagic(QFile &file)
{
    const QByteArray head = file.read(8);
    if (head.size() != 8 || !head.startsWith("GGUF"))
        return false;
    const quint32 version = quint32(uchar(head[4])) | quint32(uchar(head[5])) << 8 | quint32(uchar(head[6])) << 16
                            | quint32(uchar(head[7])) << 24;
    return version == 2 || version == 3;
}

} // namespace

bool GgufFile::looksLikeGguf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && readMagic(file);
}

std::expected<GgufFile, QString> GgufFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(QStringLiteral("the file cannot be read"));
    if (!readMagic(file))
        return std::unexpected(QStringLiteral("not a GGUF file"));
    Reader reader(file);
    reader.number<quint64>(); // tensor count
    const quint64 keys = reader.number<quint64>();
    GgufFile result;
    for (quint64 i = 0; i < keys && reader.ok(); ++i) {
        const QString key = reader.string();
        const quint32 type = reader.number<quint32>();
        // The length's key is built from the architecture, so it is recognised only after this
        // entry has been read.
        if (key == u"general.architecture" && type == stringType) {
            result.architecture = reader.string();
        } else if (!result.architecture.isEmpty() && key == result.architecture + QStringLiteral(".context_length")
                   && (type == u32Type || type == u64Type)) {
            result.contextLength = int(qMin<quint64>(type == u32Type ? reader.number<quint32>() : reader.number<quint64>(),
                                                     std::numeric_limits<int>::max()));
            return result;
        } else {
            reader.skipValue(type);
        }
    }
    if (!reader.ok())
        return std::unexpected(QStringLiteral("the GGUF metadata is damaged"));
    // Metadata without a context length is still a success, with contextLength left unset.
    return result;
}

} // namespace HostPlatform
