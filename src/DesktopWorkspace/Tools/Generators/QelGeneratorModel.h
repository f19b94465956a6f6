#pragma once

#include "Engines/Encoding/QelBytes.h"
#include "ScreenKit/QelControl.h"
#include "ScreenKit/QelCopyFlash.h"
#include "DesktopWorkspace/Tools/Generators/QelGeneratorRules.h"
#include "DesktopWorkspace/Tools/QelModel.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>

namespace DesktopWorkspace {

// Every option of the nine generators. Index fields pick an entry of a fixed option list;
// an index from outside its list falls back to the list's default entry.
struct QelGeneratorOptions
{
    int passwordChars = 20;   // used clamped to 4...128
    int loremParagraphs = 2;  // used clamped to 1...20
    int fakeRows = 5;         // used clamped to 1...100
    int fakeFormat = 0;       // copy format: CSV, JSON, SQL
    QString numberMin = QStringLiteral("1");
    QString numberMax = QStringLiteral("100");
    bool numberUnique = false;
    int nonce = 0;            // raised to draw new values
    int uuidVersion = 0;      // v4, v7, NIL
    int count = 1;            // index into 1, 5, 10, 25, 100
    int uuidUppercase = 0;    // lower, UPPER
    bool uuidHyphens = true;
    int idKind = 0;           // ULID, NanoID
    int nanoLength = 1;       // index into 10, 21, 32
    int stringSet = 0;        // Alphanumeric, Hex, Letters, Custom
    int stringLength = 2;     // index into 8, 16, 32, 64, 128
    QString stringCustom = QStringLiteral("ABCDEF0123456789");
    bool passwordUpper = true;
    bool passwordLower = true;
    bool passwordDigits = true;
    bool passwordSymbols = true;
    bool passwordNoLookAlikes = false;
    int secretBits = 1;       // index into 128, 256, 512
    int secretFormat = 2;     // Hex, Base64URL, API token
    int hashFormat = 0;       // HMAC output: Hex, Base64
    int hmacAlgorithm = 0;    // SHA-256, SHA-384, SHA-512
};

// The Generators tool's state: the selected kind, every option, the HMAC message and key, and
// the values drawn last. Values stay as they are until an option of the regeneration key
// changes, the kind changes or `nonce` rises. The HMAC key lives in memory only. Main thread
// only.
class QelGeneratorModel : public QelModel
{
    Q_OBJECT

public:
    enum class Kind { password, lorem, fakeData, numbers, uuid, ulid, string, secret, hmac };
    static constexpr std::array<Kind, 9> allKinds{Kind::password, Kind::lorem,  Kind::fakeData,
                                                  Kind::numbers,  Kind::uuid,   Kind::ulid,
                                                  Kind::string,   Kind::secret, Kind::hmac};
    static QString rawValue(Kind kind);

    enum class Tone { success, error, warning, neutral };

    // What the selected kind shows.
    struct Output
    {
        QList<QelControl> controls; // the uuid, ulid, string and secret kinds' options
        std::optional<QStringList> list;
        QList<std::pair<QString, QString>> labeled;
        std::optional<QList<QStringList>> table; // without the header row
        QString meta;
        Tone tone = Tone::neutral;
        QStringList facts;

        DesignSystem::CraftelDynamicColor metaColor() const;
    };

    // Draws from the system's secure random source; tests hand in another one.
    explicit QelGeneratorModel(QObject *parent = nullptr, QelRandomSource source = systemRandomSource());

    Kind type() const { return m_type; }
    void setType(Kind type) { set(m_type, type); }
    const QelGeneratorOptions &options() const { return m_options; }
    template<typename T, typename U>
    void set(T QelGeneratorOptions::*field, U &&value)
    {
        set(m_options.*field, std::forward<U>(value));
    }
    const QString &hmacKey() const { return m_hmacKey; }
    void setHmacKey(const QString &key) { set(m_hmacKey, key); }
    QelCopyFlash &copyFlash() { return m_copyFlash; }

    // The current kind's input; only the HMAC kind reads it, as its message.
    QString input() const { return m_inputs.value(m_type); }
    // Stores the current kind's input and always notifies, even when it is unchanged.
    void setInput(const QString &text);

    // The output of the selected kind, built once per change of the model: the status line,
    // the pane and every copy share it. `now` dates identifiers drawn by this call.
    const Output &output(const QDateTime &now = QDateTime::currentDateTimeUtc());
    // What Copy puts on the clipboard: the table in its copy format, the list one value a
    // line (paragraphs an empty line apart), or the labelled rows.
    QString copyText(const QDateTime &now = QDateTime::currentDateTimeUtc());
    // "Copy" for fewer than two values, else "Copy all".
    QString copyTitle(const QDateTime &now = QDateTime::currentDateTimeUtc());

    QString regenerationKey() const;
    // Bits, level and label of the password options; nothing when no set is selected.
    std::optional<QelGenerators::Strength> passwordStrength() const;
    // The table in the copy format of `fakeFormat`.
    QString tableText(const QList<QStringList> &rows) const;

    // The option lists the controls and the screen show.
    static const QStringList &countLabels();
    static const QStringList &fakeFormatLabels();
    static const QStringList &hmacAlgorithms();
    static int countValue(int index);

private:
    template<typename T, typename U>
    void set(T &field, U &&value)
    {
        // Observers read the output as soon as they are told, so it goes first.
        if (field == value)
            return;
        m_output.reset();
        update(field, std::forward<U>(value));
    }
    Output build(const QDateTime &now);
    // The values for the current key: the cached ones, or `draw`'s when the key moved on.
    // Nothing when the random source failed.
    template<typename Draw>
    std::optional<QStringList> cached(Draw &&draw);
    Output passwordOutput();
    Output numbersOutput();
    Output stringOutput();
    Output hmacOutput();
    Output loremOutput();
    Output fakeDataOutput();
    Output uuidOutput(const QDateTime &now);
    Output ulidOutput(const QDateTime &now);
    Output secretOutput();
    QelControl countControl();
    QelControl segmented(const QString &label, const QStringList &options, int QelGeneratorOptions::*field);

    QelRandomSource m_source;
    Kind m_type = Kind::password;
    QelGeneratorOptions m_options;
    QHash<Kind, QString> m_inputs;
    QString m_hmacKey;
    QelCopyFlash m_copyFlash;
    std::optional<QString> m_randomKey;
    QStringList m_randomValues;
    std::optional<Output> m_output;
};

} // namespace DesktopWorkspace
