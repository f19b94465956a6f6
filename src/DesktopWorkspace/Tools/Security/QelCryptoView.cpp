/*
 * Shows a hash and AES-256-GCM tool on top of QelCryptoModel, which supplies the finished rows,
 * messages and errors. Edits and mode switches go into the model through its setters, and its
 * changed signal brings them back through modelChanged, which rebuilds what is on screen from the
 * model's state. Two free functions turn that same state into the status line and the checksum
 * verdict, so they can be called without a view. The constructor builds all the fields before it
 * first calls modelChanged, since that method uses them without null checks. The text editor and
 * the file card share one stacked input card, and the hash and cipher bodies share one stacked
 * output.
 */
#include "DesktopWorkspace/Tools/Security/QelCryptoView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "DesignSystem/LibraryIconView.h"
#include "Engines/Security/QelAESGCM.h"
#include "Engines/Encoding/QelBytes.h"
#include "Engines/Security/QelSecurityText.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelCopyFlash.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelPushButton.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelSecretField.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/Security/QelSecurityKit.h"
#include "DesktopWorkspace/Tools/Security/QelWrappedText.h"
#include "HostPlatform/PlatformWords.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace DesktopWorkspace {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

namespace {

// Caps only the cipher output drawn on screen. The size in the status line is measured from the
// whole value.
constexpr qsizetype outputLimit = 20'000;

// An error is recognised by the colour of the meta line alone, so the content must be coloured
// with the same red tone for the status, the cipher output and the failed-file state to treat it
// as one.
bool isError(const QelUtilityContent &content)
{
    return content.metaColor == toneColor(QelTone::Red);
}

// A row that carries a tag is the one that matched the pasted checksum, and the first such row
// wins. The pointer leads into content.rows, so it must not be kept after the content changes.
const QelOutputRow *matchedRow(const QelUtilityContent &content)
{
    const auto found = std::find_if(content.rows.cbegin(), content.rows.cend(), [](const QelOutputRow &row) { return row.tag.has_value(); });
    return found == content.rows.cend() ? nullptr : &*found;
}

// One digest: the algorithm, the digest (elided, its whole text in the tooltip), a WEAK badge
// for MD5 and SHA-1, a green wash when it matches the pasted checksum, and a copy menu.
class DigestRow : public QWidget
{
public:
    explicit DigestRow(const QelOutputRow &row)
        : m_row(row)
    {
        setFixedHeight(36);
        // The object name ends in the algorithm's label, so a SHA-1 row is "crypto.digest.SHA-1".
        setObjectName(QStringLiteral("crypto.digest.") + row.label);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(10, 0, 10, 0);
        layout->setSpacing(0);
        auto *label = new QelKitText(row.label, CraftelFont::system(12.5, QFont::Medium), CraftelColor::primaryText);
        // A fixed label width makes the digests start at the same x in each row of the table.
        label->setFixedWidth(120);
        layout->addWidget(label);
        auto *value = new QelKitText(row.value, CraftelFont::monospaced(12.5), CraftelColor::primaryText);
        value->setToolTip(row.value);
        layout->addWidget(value, 1);
        // The badge depends on the exact label text, so renaming either algorithm's row would drop
        // its badge without any error.
        if (row.label == u"MD5" || row.label == u"SHA-1") {
            layout->addSpacing(6);
            layout->addWidget(new QelBadge(QStringLiteral("WEAK"), QelBadge::Kind::warn));
        }
    }

    bool isMatched() const { return m_row.tag.has_value(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The wash is painted first, so the hairline below stays visible over a matched row.
        if (isMatched())
            painter.fillRect(rect(), CraftelColor::successTint.resolve());
        // At the fixed height of 36 this fills from y = 35.5 to 36, a half-pixel line on the
        // bottom edge that separates the rows.
        painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), Qel::hairline.resolve());
    }

    void contextMenuEvent(QContextMenuEvent *event) override
    {
        // The row's own copy of the data is what gets copied: the raw form where there is one,
        // else the text shown. Eliding on screen doesn't shorten it.
        QMenu menu(this);
        menu.addAction(QStringLiteral("Copy ") + m_row.label, this,
                       [this] { qelClipboard(this).writeString(m_row.raw.value_or(m_row.value)); });
        menu.exec(event->globalPos());
    }

private:
    // Held by value, because painting and the menu need it long after the constructor's argument
    // may be gone.
    QelOutputRow m_row;
};

// The layout is a QVBoxLayout with no margins or spacing. Callers rely on that type when they cast
// it to add a stretch.
QWidget *column(QWidget *parent = nullptr)
{
    auto *widget = new QWidget(parent);
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return widget;
}

// Empties the host at once and then adds the child, if there is one; null leaves the host empty.
// The old widgets are deleted here, so no pointer to them may be kept across a call. The host
// needs a layout already, such as the one column() gives it.
void replaceContents(QWidget *host, QWidget *child)
{
    QLayout *layout = host->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (child)
        layout->addWidget(child);
}

} // namespace

// The order of the tests decides the answer: the cipher modes return first, then a file's failure
// and progress, then missing input, and only then the checksum comparison.
QelJWTStatus cryptoStatus(const QelCryptoModel &model)
{
    const QelUtilityContent &content = model.content();
    const QString aes = QStringLiteral("AES-256-GCM");
    if (model.mode() != 0) {
        if (isError(content)) {
            // With both fields filled in, the model's own message is shown as an error. While the
            // key or IV is still empty, any error becomes a milder prompt for them.
            if (!model.key().isEmpty() && !model.nonce().isEmpty())
                return {content.meta, QelStatusTone::error, {aes}};
            return {QStringLiteral("Needs a key and IV"), QelStatusTone::warning, {aes}};
        }
        if (!content.rows.isEmpty()) {
            const QString &value = content.rows.front().value;
            // Encrypted output is Base64, so it is decoded to count real bytes: "AAAA" is 4
            // characters but 3 bytes. Decrypted text is counted as UTF-8, where "é" is 1 character
            // but 2 bytes. Text that can't be decoded counts as 0.
            const qint64 size = model.mode() == 1 ? decodeBase64Lenient(value).value_or(QByteArray()).size() : value.toUtf8().size();
            return {model.mode() == 1 ? QStringLiteral("Encrypted") : QStringLiteral("Decrypted"), QelStatusTone::ok,
                    {aes, byteSizeText(size)}};
        }
        return {QStringLiteral("No input"), QelStatusTone::none, {aes}};
    }
    // Tested before the empty digests, since a failed file without digests would otherwise be
    // reported as still hashing.
    if (model.file() && model.file()->error)
        return {content.meta, QelStatusTone::error, {}};
    // The percentage is cut, not rounded: a progress of 0.428 shows as 42%.
    if (model.file() && model.file()->digests.isEmpty())
        return {QStringLiteral("Hashing\u2026 ") + QString::number(int(model.file()->progress * 100)) + u'%', QelStatusTone::none, {}};
    // Only missing text counts as no input. An open file of zero bytes goes on to the steps below.
    if (!model.file() && model.input().isEmpty())
        return {QStringLiteral("No input"), QelStatusTone::none, {}};
    // Trimmed, so a checksum pasted with a line break still counts and one of spaces alone is
    // treated as absent.
    const QString expected = model.expected().trimmed();
    if (!expected.isEmpty()) {
        if (const QelOutputRow *row = matchedRow(content))
            return {QStringLiteral("Hash matches"), QelStatusTone::ok, {row->label}};
        // Text that decodes as a digest but matched no row is a real mismatch, an error. Text that
        // doesn't decode can't be compared, so it gets only a warning.
        if (decodeExpectedDigest(expected))
            return {QStringLiteral("No hash matches"), QelStatusTone::error,
                    {QString::number(content.rows.size()) + QStringLiteral(" compared")}};
        return {QStringLiteral("Not a hex or Base64 digest"), QelStatusTone::warning, {}};
    }
    QStringList facts;
    if (model.file())
        facts << model.file()->name << byteSizeText(model.file()->size);
    else
        facts << QStringLiteral("UTF-8 \u00b7 ") + QString::number(model.input().toUtf8().size()) + QStringLiteral(" bytes");
    return {QString::number(content.rows.size()) + QStringLiteral(" hashes"), QelStatusTone::ok, facts};
}

// Asks the same questions in the same order as cryptoStatus, so the card and the status line
// agree. The view calls it only when the trimmed checksum isn't empty.
std::pair<QString, bool> cryptoChecksumVerdict(const QelCryptoModel &model)
{
    if (const QelOutputRow *row = matchedRow(model.content()))
        return {QStringLiteral("Matches ") + row->label, true};
    if (decodeExpectedDigest(model.expected().trimmed()))
        return {QStringLiteral("No hash matches"), false};
    return {QStringLiteral("Not a hex or Base64 digest"), false};
}

QelCryptoView::QelCryptoView(QelCryptoModel &model, QWidget *parent)
    : QelSecPage(QStringLiteral("crypto.page"), true, parent)
    , m_model(model)
{
    QelTextArea::Options options;
    options.accessibilityIdentifier = QStringLiteral("crypto.input");
    m_editor = new QelTextArea(options);
    connect(m_editor, &QelTextArea::textChanged, this, [this](const QString &text) { m_model.setInput(text); });
    // The editor and the file card share the input card, so the editor keeps its text and
    // state while a file is shown.
    m_textCard = new QWidget;
    auto *inputs = new QStackedLayout(m_textCard);
    inputs->addWidget(m_editor);
    m_fileHost = column();
    inputs->addWidget(m_fileHost);
    inputCard()->setContent(m_textCard);

    // The segment's index is the model's mode: 0 hashes, 1 encrypts, 2 decrypts. The order of the
    // labels must stay in step with the comparisons in cryptoStatus and modelChanged.
    m_mode = qelSegT({QStringLiteral("Hash"), QStringLiteral("Encrypt"), QStringLiteral("Decrypt")}, 0,
                     [this](int index) { m_model.setMode(index); },
                     {QStringLiteral("hash"), QStringLiteral("enhanced_encryption"), QStringLiteral("no_encryption")});
    m_mode->setObjectName(QStringLiteral("crypto.mode"));
    m_format = qelSegT({QStringLiteral("hex"), QStringLiteral("base64")}, 0, [this](int index) { m_model.setFormat(index); },
                       {QStringLiteral("hexagon"), QStringLiteral("code")});
    m_format->setObjectName(QStringLiteral("crypto.format"));
    setOutputControls({m_mode, m_format});

    auto *body = new QWidget;
    auto *stack = new QStackedLayout(body);
    // The page order matters: modelChanged picks page 0 for hashing and page 1 for both cipher
    // modes.
    stack->addWidget(makeHashBody());
    stack->addWidget(makeCipherBody());
    setOutputBody(body);

    connect(&m_model, &QelModel::changed, this, &QelCryptoView::modelChanged);
    // Fills the page from the model's present state, which may already hold text, a file or a key
    // before any signal arrives.
    modelChanged();
}

QWidget *QelCryptoView::makeHashBody()
{
    m_hashBody = column();
    auto *bar = new QelQueryBar(false);
    m_expected = new QelQueryField(QStringLiteral("Paste a checksum to compare\u2026"), QStringLiteral("diff"), 28);
    m_expected->setMono(true);
    m_expected->setObjectName(QStringLiteral("crypto.expected"));
    connect(m_expected, &QelQueryField::textEdited, this, [this](const QString &text) { m_model.setExpected(text); });
    bar->addControl(m_expected, 1);
    m_hashBody->layout()->addWidget(bar);
    m_hashResults = column();
    // The cast is needed because a plain QLayout can't take a stretch factor. The stretch gives
    // the results all the height below the checksum bar.
    qobject_cast<QVBoxLayout *>(m_hashBody->layout())->addWidget(m_hashResults, 1);
    return m_hashBody;
}

QWidget *QelCryptoView::makeCipherBody()
{
    m_cipherForm = new QWidget;
    auto *form = new QVBoxLayout(m_cipherForm);
    form->setContentsMargins(16, 14, 16, 14);
    form->setSpacing(8);
    auto *chipRow = new QHBoxLayout;
    auto *chip = new QelPopupChip(QStringLiteral("AES-256-GCM"), std::nullopt, false);
    // There is a single cipher, so the menu has one entry and choosing it does nothing.
    qelFillPopupOptions(chip->menu(), {QStringLiteral("AES-256-GCM")}, 0, [](int) {});
    chipRow->addWidget(chip);
    chipRow->addStretch(1);
    form->addLayout(chipRow);
    form->addWidget(new QelFieldLabel(QStringLiteral("Key")));
    // Two hex characters make one byte, so the 32-byte key takes 64 characters and the 12-byte IV
    // below takes 24.
    m_key = new QelSecretField(QStringLiteral("64 hex characters \u00b7 32 bytes"), QStringLiteral("secret"), std::nullopt, 15);
    m_key->setObjectName(QStringLiteral("crypto.key"));
    connect(m_key, &QelSecretField::textEdited, this, [this](const QString &text) { m_model.setKey(text); });
    form->addWidget(m_key);
    form->addWidget(qelPadded(new QelFieldLabel(QStringLiteral("IV \u00b7 12 bytes")), {0, 4, 0, 0}));
    m_iv = new QelQueryField(QStringLiteral("24 hex characters"), QString(), 28);
    m_iv->setMono(true);
    m_iv->setObjectName(QStringLiteral("crypto.iv"));
    connect(m_iv, &QelQueryField::textEdited, this, [this](const QString &text) { m_model.setNonce(text); });
    auto *newButton = new QelPushButton(QStringLiteral("New"), false, false, [this] { newKeyAndIV(); });
    // modelChanged finds the button by this name among the children of m_iv and uses the result
    // unchecked, so the two names must change together.
    newButton->setObjectName(QStringLiteral("crypto.newIV"));
    m_iv->setTrailing(newButton);
    form->addWidget(m_iv);
    // Left empty here; modelChanged puts a new output block in it on each change while a cipher
    // mode is shown.
    m_cipherOutput = column();
    form->addWidget(m_cipherOutput);
    auto *footer = new QHBoxLayout;
    footer->setSpacing(6);
    auto *glyph = new DesignSystem::LibraryIconView(DesignSystem::LibraryIcon(QStringLiteral("secret"), 15, Qel::accentValue, 1));
    glyph->setForeground(CraftelColor::mutedText);
    footer->addWidget(glyph);
    footer->addWidget(new QelKitText(HostPlatform::PlatformWords::adapt(QStringLiteral("Keys never leave this Mac")), CraftelFont::system(12.5),
                                     CraftelColor::secondaryText),
                      1);
    form->addSpacing(6);
    form->addLayout(footer);
    form->addStretch(1);
    return qelVerticalScroll(m_cipherForm);
}

// The model must have a file when this is called. The card shows a snapshot of it, so a moving
// progress bar comes from building the card again.
QWidget *QelCryptoView::makeFileCard()
{
    const QelCryptoModel::HashedFile &file = *m_model.file();
    auto *card = new QWidget;
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(new DesignSystem::LibraryIconView(DesignSystem::LibraryIcon(QStringLiteral("hash"), 22, Qel::accentValue, 1)));
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(new QelKitText(file.name, CraftelFont::system(13, QFont::DemiBold), CraftelColor::primaryText, Qt::ElideMiddle));
    names->addWidget(new QelKitText(byteSizeText(file.size) + HostPlatform::PlatformWords::adapt(QStringLiteral(" \u00b7 read on this Mac")),
                                    CraftelFont::system(12), CraftelColor::mutedText));
    row->addLayout(names, 1);
    layout->addLayout(row);
    // The bar is shown only while work is under way: neither digests nor an error have arrived.
    if (file.digests.isEmpty() && !file.error) {
        auto *progress = new QProgressBar;
        progress->setObjectName(QStringLiteral("crypto.progress"));
        progress->setRange(0, 1000);
        // Progress is a fraction from 0 to 1, so 0.5 becomes 500 of 1000.
        progress->setValue(int(file.progress * 1000));
        progress->setTextVisible(false);
        progress->setFixedHeight(6);
        layout->addWidget(progress);
    }
    auto *useText = new QelPushButton(QStringLiteral("Use text"), false, false, [this] { m_model.useText(); });
    useText->setObjectName(QStringLiteral("crypto.useText"));
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(useText);
    buttonRow->addStretch(1);
    layout->addLayout(buttonRow);
    layout->addStretch(1);
    return card;
}

// Keeps a key that is already there and always tries for a fresh IV, because AES-GCM loses its
// protection when an IV is used twice with the same key.
void QelCryptoView::newKeyAndIV()
{
    if (m_model.key().isEmpty()) {
        if (const auto key = randomBytes(QelAESGCM::keyBytes))
            m_model.setKey(hexString(*key));
    }
    // If no random bytes can be had, the old value stays in place. Otherwise the 12 bytes become
    // 24 hex characters, and the field is filled when the model reports the change.
    if (const auto iv = randomBytes(QelAESGCM::ivBytes))
        m_model.setNonce(hexString(*iv));
}

// Brings all the controls in line with the model. It runs on each change, keystrokes included, so
// the input card is rebuilt only when needed, while the output is built anew each time.
void QelCryptoView::modelChanged()
{
    // A mode outside the range is brought to its nearest end, so 5 is shown as Decrypt.
    const int mode = std::clamp(m_model.mode(), 0, 2);
    const QelUtilityContent &content = m_model.content();
    showVerdict(cryptoStatus(m_model));
    m_mode->setSelected({mode});
    m_format->setVisible(mode == 0);
    m_format->setSelected({m_model.format() == 1 ? 1 : 0});

    // The input card: the file while one is hashed in Hash mode, else the text.
    const int fileState = mode == 0 && m_model.file() ? (m_model.file()->digests.isEmpty() ? 2 : 1) : 0;
    // State 0 is text, 1 a file with digests, 2 a file without them yet. State 2 is rebuilt on
    // every change so that the progress moves; the others only when the mode or state differs from
    // what was last shown.
    if (m_shownMode != mode || m_shownFileState != fileState || fileState == 2) {
        auto *header = new QelCardHeader(fileState ? QStringLiteral("File")
                                                   : mode == 2 ? QStringLiteral("Ciphertext \u00b7 base64") : QStringLiteral("Text"),
                                         QString());
        header->setInput(true);
        header->setRibbon(true);
        inputCard()->setHeader(header);
        auto *inputs = qobject_cast<QStackedLayout *>(m_textCard->layout());
        // The card is replaced only while a file is shown. Going back to text just switches the
        // page, which leaves the editor untouched.
        if (fileState)
            replaceContents(m_fileHost, makeFileCard());
        inputs->setCurrentIndex(fileState ? 1 : 0);
        m_editor->setPlaceholder(mode == 0   ? QStringLiteral("Text to hash, or drop a file\u2026")
                                 : mode == 1 ? QStringLiteral("Text to encrypt\u2026")
                                             : QStringLiteral("Paste Base64 ciphertext with its 16-byte tag\u2026"));
        m_shownMode = mode;
        m_shownFileState = fileState;
    }
    // Each field is written only when it differs from the model. The text a user is typing has
    // already reached the model, so it isn't set again under the cursor, and the write can't
    // bounce back and forth.
    if (m_editor->text() != m_model.input())
        m_editor->setText(m_model.input());
    if (m_key->text() != m_model.key())
        m_key->setText(m_model.key());
    if (m_iv->text() != m_model.nonce())
        m_iv->setText(m_model.nonce());
    if (m_expected->text() != m_model.expected())
        m_expected->setText(m_model.expected());
    // The wording follows newKeyAndIV, which makes a key only when there is none.
    m_iv->findChild<QelPushButton *>(QStringLiteral("crypto.newIV"))
        ->setToolTip(m_model.key().isEmpty() ? QStringLiteral("New key and IV") : QStringLiteral("New IV"));

    auto *stack = qobject_cast<QStackedLayout *>(outputBody()->layout());
    stack->setCurrentIndex(mode == 0 ? 0 : 1);
    if (mode != 0) {
        QWidget *output;
        // An error comes first, then a result, then the model's hint for an empty output.
        if (isError(content)) {
            output = new QelSecMeta(content.meta, CraftelColor::dangerText);
        } else if (!content.rows.isEmpty()) {
            auto *text = new QelWrappedText(truncatedForDisplay(content.rows.front().value, outputLimit), 12.5, CraftelColor::primaryText);
            text->setObjectName(QStringLiteral("crypto.output"));
            output = new QelOutputBox(text);
        } else {
            output = new QelOutputBox(new QelWrappedText(content.emptyMessage, 12.5, CraftelColor::mutedText));
        }
        auto *block = column();
        block->layout()->setSpacing(8);
        block->layout()->addWidget(qelPadded(new QelFieldLabel(mode == 1 ? QStringLiteral("Ciphertext \u00b7 base64")
                                                                         : QStringLiteral("Plaintext")),
                                             {0, 4, 0, 0}));
        block->layout()->addWidget(output);
        replaceContents(m_cipherOutput, block);
        // The hash page is hidden in these modes, so its results are left as they were and rebuilt
        // on the next change in Hash mode.
        return;
    }

    const QString expected = m_model.expected().trimmed();
    m_expected->setError(!expected.isEmpty() && !matchedRow(content));
    QWidget *results;
    // Without text or a file the prompt is shown even if a checksum has been pasted, since there
    // is nothing to compare it with.
    if (!m_model.file() && m_model.input().isEmpty()) {
        results = new QelEmptyState(QStringLiteral("hash"), QStringLiteral("Paste text to hash it"),
                                    HostPlatform::PlatformWords::adapt(
                                        QStringLiteral("Or open a file: it is read on this Mac and never uploaded.")));
    } else if (!content.rows.isEmpty()) {
        results = column();
        auto *layout = qobject_cast<QVBoxLayout *>(results->layout());
        layout->setSpacing(8);
        layout->addWidget(qelPadded(new QelKitText(QStringLiteral("Hashes"), CraftelFont::system(12.5, QFont::DemiBold),
                                                   CraftelColor::secondaryText),
                                    {16, 12, 16, 0}));
        auto *table = column();
        for (const QelOutputRow &row : content.rows)
            table->layout()->addWidget(new DigestRow(row));
        layout->addWidget(qelPadded(table, {16, 0, 16, 0}));
        // The verdict card appears under the table only once there are both digests and a
        // checksum.
        if (!expected.isEmpty()) {
            const auto [text, ok] = cryptoChecksumVerdict(m_model);
            auto *card = new QelResultCard(text, ok);
            card->setObjectName(QStringLiteral("crypto.verdict"));
            layout->addWidget(qelPadded(card, {16, 4, 16, 0}));
        }
        layout->addStretch(1);
    } else if (isError(content)) {
        results = QelEmptyState::failure(QStringLiteral("Couldn\u2019t hash the file"), content.meta);
    } else {
        // What remains is a file with no rows and no error, for example one still being hashed, so
        // the model's own messages are shown.
        results = new QelEmptyState(QStringLiteral("hash"), content.emptyMessage, content.meta, {}, false, new QWidget);
    }
    // The new results are complete before the old ones are deleted, and this one call covers all
    // the branches above.
    replaceContents(m_hashResults, results);
}

} // namespace DesktopWorkspace
