/*
 * Builds the page of the hash and AES-GCM tool and decides on which thread. makeContent() depends
 * on its Inputs alone, so it can run on a pool thread from a copy; showPage() then adds the
 * controls and stores the page in m_memo with the inputs it belongs to. content() leaves a large
 * text to the background, while currentContent(), which copying relies on, computes it at once.
 * File hashing takes its own path: a pool task posts progress and digests into the file state, and
 * a generation number drops the posts of replaced runs.
 */
#include "DesktopWorkspace/Tools/Crypto/QelCryptoModel.h"

#include "DesignSystem/CraftelColor.h"
#include "Engines/Security/QelAESGCM.h"
#include "Engines/Encoding/QelBytes.h"
#include "Engines/Security/QelSecurityText.h"
#include "ScreenKit/QelColors.h"
#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/Text.h"

#include "AppContracts/FileAccessService.h"
#include "FilePlatform/PanelFileAccessService.h"

#include <QFileInfo>
#include <QPointer>
#include <QStringDecoder>
#include <QThreadPool>

namespace DesktopWorkspace {

using DesignSystem::CraftelColor;

namespace {

// Takes the content by value and keeps its labels, placeholder and empty message, so a failed page
// still shows the right input field. The empty row list also tells shareOutput() that there is no
// ciphertext.
QelUtilityContent failure(QelUtilityContent content, const QString &message)
{
    content.meta = message;
    content.metaColor = toneColor(QelTone::Red);
    content.rows.clear();
    return content;
}

QelOutputRow valueRow(int id, QString label, QString value)
{
    QelOutputRow row;
    row.id = id;
    row.label = std::move(label);
    row.value = std::move(value);
    row.valueColor = toneColor(QelTone::Ink);
    return row;
}

std::optional<int> matchingDigestIndex(const QList<QelFileHasher::Digest> &digests, const QByteArray &expected)
{
    for (int i = 0; i < digests.size(); ++i)
        if (digests[i].bytes == expected)
            return i;
    return std::nullopt;
}

// B5: the digest rows, and the comparison with a pasted checksum.
void addDigestRows(QelUtilityContent &content, const QelCryptoModel::Inputs &inputs,
                   const QList<QelFileHasher::Digest> &digests)
{
    const bool compared = !HostPlatform::Text::trimmedWhitespaceAndNewlines(inputs.expected).isEmpty();
    // The comparison is on bytes, so a Base64 checksum can match while the rows show hex. Nothing
    // pasted leaves the meta line alone, undecodable text gives the amber note, and a decoded
    // digest ends in red or green.
    const std::optional<QByteArray> expected = compared ? decodeExpectedDigest(inputs.expected) : std::nullopt;
    std::optional<int> match;
    if (expected)
        match = matchingDigestIndex(digests, *expected);
    for (int i = 0; i < digests.size(); ++i) {
        QelOutputRow row = valueRow(i, digests[i].name,
                                    inputs.format == 1 ? QString::fromLatin1(digests[i].bytes.toBase64())
                                                       : hexString(digests[i].bytes));
        if (match == i) {
            row.tag = QelOutputRow::Tag{QStringLiteral("match"), toneColor(QelTone::Green), CraftelColor::successTint};
            DesignSystem::CraftelDynamicColor fill = CraftelColor::successTint;
            fill.lightOpacity *= 0.5f;
            fill.darkOpacity *= 0.5f;
            row.fill = fill;
        }
        content.rows.append(std::move(row));
    }
    if (!compared)
        return;
    if (!expected) {
        content.meta = QStringLiteral("Expected isn\u2019t a hex or Base64 digest");
        content.metaColor = CraftelColor::amberInk;
    } else if (!match) {
        content.meta = QStringLiteral("\u2717 No digest matches the expected checksum");
        content.metaColor = toneColor(QelTone::Red);
    } else {
        content.meta = QStringLiteral("\u2713 Matches ") + digests[*match].name;
        content.metaColor = toneColor(QelTone::Green);
    }
}

QelUtilityContent hashContent(const QelCryptoModel::Inputs &inputs)
{
    QelUtilityContent content;
    QList<QelFileHasher::Digest> digests;
    // A chosen file takes precedence over the text. Its states are tested in order: an error, then
    // empty digests, which mean that the run is still going, then the finished digests.
    if (const auto &file = inputs.file) {
        content.hasInput = false;
        content.outputLabel = file->name;
        if (file->error) {
            content.emptyMessage = QStringLiteral("Couldn\u2019t hash ") + file->name;
            return failure(content, *file->error);
        }
        if (file->digests.isEmpty()) {
            // The cast cuts off the fraction: 0.5 shows 50% and 0.999 shows 99%, so 100% needs a
            // progress of 1.
            content.meta = QStringLiteral("Hashing\u2026 ") + QString::number(int(file->progress * 100)) + u'%';
            content.emptyMessage = QStringLiteral("Hashing ") + file->name + u'\u2026';
            return content;
        }
        digests = file->digests;
        content.meta = file->name + QStringLiteral(" \u00b7 ") + byteSizeText(file->size);
    } else {
        const QByteArray bytes = inputs.input.toUtf8();
        digests = QelFileHasher::digests(QByteArrayView(bytes));
        content.meta = QString::number(bytes.size()) + QStringLiteral(" bytes in");
        content.inputLabel = QStringLiteral("Text");
        content.placeholder = QStringLiteral("Text to hash\u2026 or drop a file here");
    }
    addDigestRows(content, inputs, digests);
    return content;
}

QelUtilityContent cipherContent(const QelCryptoModel::Inputs &inputs)
{
    const bool encrypting = inputs.mode == 1;
    QelUtilityContent content;
    content.inputLabel = encrypting ? QStringLiteral("Plaintext") : QStringLiteral("Ciphertext \u00b7 Base64");
    content.placeholder = encrypting ? QStringLiteral("Text to encrypt with AES-256-GCM\u2026")
                                     : QStringLiteral("Paste Base64 ciphertext with its 16-byte tag\u2026");
    content.outputLabel = QStringLiteral("AES-256-GCM");
    const auto key = decodeHex(inputs.key);
    const auto iv = decodeHex(inputs.nonce);
    // Both directions need this pair: 32 key bytes take 64 hex digits, 12 IV bytes take 24.
    // Undecodable hex and a wrong length share one message; two empty fields get the hint to press
    // New.
    if (!key || key->size() != QelAESGCM::keyBytes || !iv || iv->size() != QelAESGCM::ivBytes) {
        content.emptyMessage = QStringLiteral("Needs a key and IV");
        return failure(content, inputs.key.isEmpty() && inputs.nonce.isEmpty()
                                    ? QStringLiteral("Press New, or paste a 64-hex key and 24-hex IV")
                                    : QStringLiteral("Key must be 64 hex chars, IV 24 hex chars"));
    }
    if (encrypting) {
        const QByteArray plain = inputs.input.toUtf8();
        const auto sealed = QelAESGCM::encrypt(*key, *iv, plain);
        if (!sealed)
            return failure(content, QStringLiteral("Couldn\u2019t encrypt"));
        // GCM keeps the plaintext's length and the 16-byte tag is added, so 5 bytes of text become
        // 21, or 28 Base64 characters. shareOutput() recognises a successful encryption by these
        // two rows.
        content.rows = {valueRow(0, QStringLiteral("Ciphertext + tag"), QString::fromLatin1(sealed->toBase64())),
                        valueRow(1, QStringLiteral("IV"), inputs.nonce.toLower())};
        content.meta = QString::number(plain.size()) + QStringLiteral(" bytes \u2192 ") + QString::number(sealed->size())
            + QStringLiteral(" bytes");
        // Reuse means the same key and IV with a different text; encrypting the shared text again
        // gives the same bytes and raises no note. The ciphertext rows stay, and the warning
        // replaces the byte counts.
        if (inputs.shared && (*inputs.shared)[0] == inputs.key && (*inputs.shared)[1] == inputs.nonce
            && (*inputs.shared)[2] != inputs.input) {
            content.meta = QStringLiteral("This key and IV already encrypted other text. Press New for a fresh IV before sharing.");
            content.metaColor = CraftelColor::amberInk;
        }
        return content;
    }
    const QStringView trimmed = HostPlatform::Text::trimmedWhitespaceAndNewlines(inputs.input);
    if (trimmed.isEmpty())
        return content;
    const QString refused = QStringLiteral("Couldn\u2019t decrypt \u2014 check the ciphertext, key and IV");
    const auto bytes = decodeBase64Lenient(trimmed);
    // A tag alone can be a whole message: 16 bytes may decrypt to an empty plaintext, while 15
    // cannot hold a tag. Undecodable Base64, short input and failed decryption share one message.
    if (!bytes || bytes->size() < QelAESGCM::tagBytes)
        return failure(content, refused);
    const auto plain = QelAESGCM::decrypt(*key, *iv, *bytes);
    if (!plain)
        return failure(content, refused);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() is lazy: the conversion runs when it is assigned to a QString, so hasError() must
    // be asked afterwards. As the decoder is stateless, a UTF-8 sequence cut off at the end is an
    // error too, and such bytes are shown as hex rather than with replacement characters.
    QString text = decoder.decode(*plain);
    content.rows = {decoder.hasError() ? valueRow(0, QStringLiteral("Hex"), hexString(*plain, u" "))
                                       : valueRow(0, QStringLiteral("Plaintext"), std::move(text))};
    content.meta = QStringLiteral("Authenticated \u00b7 ") + QString::number(plain->size()) + QStringLiteral(" bytes");
    content.metaColor = toneColor(QelTone::Green);
    return content;
}

// Counting the UTF-8 of a 20 MB text takes longer than a frame, so only a text whose size
// leaves the answer open is counted.
bool isLargeText(const QString &text)
{
    // A UTF-16 unit takes one to three bytes in UTF-8, and a surrogate pair four for its two
    // units. So 150,000 units are surely large, 49,999 reach at most 149,997 bytes and are surely
    // small, and only sizes between are counted.
    if (text.size() >= QelCryptoModel::backgroundBytes)
        return true;
    if (text.size() * 3 < QelCryptoModel::backgroundBytes)
        return false;
    return text.toUtf8().size() >= QelCryptoModel::backgroundBytes;
}

bool computesInBackground(const QelCryptoModel::Inputs &inputs)
{
    // In hash mode a chosen file hides the text, so a large text left behind it needs no
    // background page. The cipher modes ignore the file.
    return !(inputs.mode == 0 && inputs.file) && isLargeText(inputs.input);
}

} // namespace

QelCryptoModel::QelCryptoModel(QObject *parent)
    : QelModel(parent)
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(backgroundPause);
    connect(&m_pause, &QTimer::timeout, this, [this] {
        // The task gets its own copy of the inputs, since m_waiting may change on the main thread
        // while it computes. The page travels with those inputs so that a late result can be told
        // from a current one.
        m_background.submit(true, [inputs = m_waiting] { return Page{std::pair{inputs, makeContent(inputs)}}; });
    });
    connect(&m_background, &QelLatestWorkBase::valueChanged, this, [this] {
        const Page &page = m_background.value();
        if (page && page->first == m_inputs)
            Q_EMIT changed();
    });
}

QelCryptoModel::~QelCryptoModel()
{
    m_fileTask.cancel();
}

QelUtilityContent QelCryptoModel::makeContent(const Inputs &inputs)
{
    return inputs.mode == 0 ? hashContent(inputs) : cipherContent(inputs);
}

QList<QelControl> QelCryptoModel::controls()
{
    // The controls outlive a page redraw; with the model gone they read empty and do nothing.
    const QPointer<QelCryptoModel> self(this);
    const auto field = [self](QString label, QString QelCryptoModel::Inputs::*member, qreal width, QString placeholder,
                              bool trims) {
        QelStringBinding binding{
            [self, member] { return self ? self->m_inputs.*member : QString(); },
            [self, member, trims](const QString &text) {
                if (self)
                    self->update(self->m_inputs.*member, trims ? HostPlatform::Text::trimmedSpacesAndTabs(text).toString() : text);
            }};
        return QelControl{QelControl::Field{std::move(label), std::move(binding), width, std::move(placeholder)}};
    };
    // The selected index is a snapshot from when the list is built, unlike the field bindings,
    // which read the model at each call. A change of mode or format therefore needs a new list.
    const auto segment = [self](QString label, QStringList options, int selected, void (QelCryptoModel::*set)(int)) {
        return QelControl{QelControl::Segmented{std::move(label), std::move(options), selected, [self, set](int index) {
                                                    if (self)
                                                        (self.data()->*set)(index);
                                                }}};
    };
    const auto action = [self](QString label, void (QelCryptoModel::*perform)()) {
        return QelControl{QelControl::Action{std::move(label), [self, perform] {
                                                 if (self)
                                                     (self.data()->*perform)();
                                             }}};
    };
    QList<QelControl> list = {segment(QStringLiteral("Mode"),
                                      {QStringLiteral("Hash"), QStringLiteral("Encrypt"), QStringLiteral("Decrypt")},
                                      m_inputs.mode, &QelCryptoModel::setMode)};
    if (m_inputs.mode != 0) {
        list.append(field(QStringLiteral("Key"), &Inputs::key, 200, QString(), true));
        list.append(field(QStringLiteral("IV"), &Inputs::nonce, 140, QString(), true));
        list.append(action(QStringLiteral("New key"), &QelCryptoModel::newKey));
    } else {
        list.append(segment(QStringLiteral("Output"), {QStringLiteral("Hex"), QStringLiteral("Base64")}, m_inputs.format,
                            &QelCryptoModel::setFormat));
        list.append(field(QStringLiteral("Expected"), &Inputs::expected, 200, QStringLiteral("Checksum to compare"), false));
        list.append(m_inputs.file ? action(QStringLiteral("Use text"), &QelCryptoModel::useText)
                                  : action(QStringLiteral("Hash a file…"), &QelCryptoModel::chooseFile));
    }
    return list;
}

void QelCryptoModel::showPage(const Inputs &inputs, QelUtilityContent page) const
{
    // makeContent() is static and has no model for the controls to call back into, so they are
    // added here. The const_cast is needed because their callbacks change the model; building them
    // does not.
    page.controls = const_cast<QelCryptoModel *>(this)->controls();
    // The page replaced may hold a 27 MB ciphertext: it is freed off the main thread.
    if (m_memo && computesInBackground(m_memo->first))
        qelReleaseOnPool(std::move(*m_memo));
    m_memo = std::pair{inputs, std::move(page)};
}

const QelUtilityContent &QelCryptoModel::content() const
{
    // The cheapest answers come first: the stored page, a small page computed on the spot, then a
    // finished background page. The returned reference holds only until the stored page is
    // replaced.
    if (m_memo && m_memo->first == m_inputs)
        return m_memo->second;
    if (!computesInBackground(m_inputs)) {
        showPage(m_inputs, makeContent(m_inputs));
        return m_memo->second;
    }
    if (const Page &done = m_background.value(); done && done->first == m_inputs) {
        showPage(done->first, done->second);
        return m_memo->second;
    }
    // Each change restarts the pause; inputs already waiting or computing are not submitted twice.
    if (m_waiting != m_inputs) {
        m_waiting = m_inputs;
        m_pause.start();
    }
    // The previous page stands meanwhile; before any, the labels of the mode without values.
    if (!m_memo) {
        Inputs none = m_inputs;
        none.input.clear();
        QelUtilityContent page = makeContent(none);
        page.rows.clear();
        page.meta.clear();
        showPage(none, std::move(page));
    }
    // The page standing in may belong to older inputs, but its controls must not: after a switch
    // from Hash to Encrypt with a large text, the old list would still show Hash as selected.
    m_memo->second.controls = const_cast<QelCryptoModel *>(this)->controls();
    return m_memo->second;
}

const QelUtilityContent &QelCryptoModel::currentContent() const
{
    // Computes even a large page on the calling thread, because copied output must belong to the
    // current inputs, not to the older page that content() may still be showing. The result is
    // stored, so the next content() finds it.
    if (!m_memo || m_memo->first != m_inputs) {
        const Page &done = m_background.value();
        showPage(m_inputs, done && done->first == m_inputs ? done->second : makeContent(m_inputs));
    }
    return m_memo->second;
}

QString QelCryptoModel::outputText() const
{
    const QelUtilityContent &content = currentContent();
    // A successful decryption has a single row, given without its label. A failed one has no rows
    // and goes on to copyText().
    if (m_inputs.mode > 1 && content.rows.size() == 1)
        return content.rows.first().raw.value_or(content.rows.first().value);
    return content.copyText();
}

QString QelCryptoModel::shareOutput()
{
    const QString text = outputText();
    // The text is fetched first, since `shared` is part of the inputs and changing it makes the
    // stored page stale. Once the ciphertext of "a" is handed out, entering "b" under the same
    // pair brings up the warning in cipherContent().
    if (m_inputs.mode == 1 && currentContent().rows.size() == 2)
        update(m_inputs.shared, std::array{m_inputs.key, m_inputs.nonce, m_inputs.input});
    return text;
}

void QelCryptoModel::newKey()
{
    // Both are drawn before either is stored, so a failure leaves the old pair whole instead of
    // putting a new key beside an old IV.
    const auto key = randomBytes(QelAESGCM::keyBytes);
    const auto iv = randomBytes(QelAESGCM::ivBytes);
    if (!key || !iv)
        return;
    setKey(hexString(*key));
    setNonce(hexString(*iv));
}

void QelCryptoModel::hashFile(const QUrl &url)
{
    m_fileTask.cancel();
    m_fileTask = HostPlatform::CancellationToken();
    m_hashedFile = url;
    const int generation = ++m_fileGeneration;
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    // This comes before the task starts, because its posts are applied only while a file is set.
    setFile(HashedFile{info.fileName(), info.size(), 0, {}, std::nullopt});
    QPointer<QelCryptoModel> self(this);
    // Posts to the main thread only while this run is the newest.
    const auto post = [self, generation](std::function<void(QelCryptoModel &)> apply) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, generation, apply = std::move(apply)] {
                // Tested when the call runs, not when it is posted, because another file or
                // useText() may come in between. The generation alone is not enough: setFile() can
                // clear the file without raising it, and the callbacks dereference file().
                if (self && self->m_fileGeneration == generation && self->file())
                    apply(*self);
            },
            Qt::QueuedConnection);
    };
    const HostPlatform::CancellationToken token = m_fileTask;
    QThreadPool::globalInstance()->start([path, token, post] {
        HostPlatform::CancellationScope scope(token);
        try {
            auto digests = QelFileHasher::digests(path, [post](double progress) {
                post([progress](QelCryptoModel &model) {
                    HashedFile file = *model.file();
                    file.progress = progress;
                    model.setFile(file);
                });
            });
            post([digests = std::move(digests)](QelCryptoModel &model) {
                HashedFile file = *model.file();
                file.progress = 1;
                if (digests)
                    file.digests = *digests;
                else
                    file.error = digests.error().message;
                model.setFile(file);
            });
        } catch (const HostPlatform::Cancelled &) {
        }
    });
}

void QelCryptoModel::chooseFile()
{
    if (!m_files)
        m_files = std::make_shared<FilePlatform::PanelFileAccessService>();
    const QPointer<QelCryptoModel> self(this);
    const AppContracts::FileAccessService::PanelText text{
        QStringLiteral("Hash"),
        HostPlatform::PlatformWords::adapt(QStringLiteral("Choose a file to hash. It is read on this Mac and never uploaded."))};
    m_files->chooseFile({}, false, text).then(this, [self](const std::optional<QUrl> &url) {
        if (self && url)
            self->hashFile(*url);
    });
}

void QelCryptoModel::useText()
{
    // Cancelling does not recall posts already queued; raising the generation makes them fail the
    // check in hashFile(). The text stayed in m_inputs.input all along, so clearing the file is
    // enough to return to it.
    m_fileTask.cancel();
    ++m_fileGeneration;
    setFile(std::nullopt);
}

} // namespace DesktopWorkspace
