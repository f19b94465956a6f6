#pragma once

#include "Engines/Contracts/ToolKind.h"
#include "ScreenKit/QelControl.h"
#include "ScreenKit/QelCopyFlash.h"
#include "DesktopWorkspace/Tools/Convert/QelTextConvertState.h"
#include "DesktopWorkspace/Tools/QelModel.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityContent.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace DesktopWorkspace {

template<typename Output>
class QelLatestWork;

// The one model behind the utility tools: each tool's input text and options, a revision
// per input, and the page each tool is drawn from. Pages whose computation can be slow
// keep their last result per tool; inputs of 32,000 UTF-8 bytes or more are computed in
// the background while the previous result stays on screen as "Working…".
class QelUtilityModel : public QelModel
{
    Q_OBJECT

public:
    // One page computation's result.
    struct Computed
    {
        QList<QelOutputRow> rows;
        QString meta;
        DesignSystem::CraftelDynamicColor metaColor = QelUtilityContent::dimColor();
        bool single = false;

        friend bool operator==(const Computed &, const Computed &) = default;
    };
    // A cached answer and whether it belongs to an older input or options.
    using Answer = std::optional<std::pair<Computed, bool>>;
    // A pure function of the input text (the options are captured), safe off the main thread.
    using Computation = std::function<Computed(const QString &)>;

    // Inputs of at least this many UTF-8 bytes are computed in the background.
    static constexpr qsizetype backgroundBytes = 32000;

    explicit QelUtilityModel(QObject *parent = nullptr);
    ~QelUtilityModel() override;

    // The tools whose input lives here.
    static bool owns(ToolKind kind);

    // A missing entry reads as the empty text.
    QString input(ToolKind kind) const { return m_inputs.value(kind); }
    void setInput(ToolKind kind, const QString &text);
    // Removes the tool's entry; its revision rises like on any other change.
    void clearInput(ToolKind kind);
    // Raised by one on every change of the tool's input; 0 before the first.
    quint64 inputRevision(ToolKind kind) const { return m_revisions.value(kind); }
    // The input editor's binding; for the date tool in cron mode it edits the cron text
    // (decided when the binding is made).
    QelStringBinding inputBinding(ToolKind kind);

    int base64Mode() const { return m_base64Mode; } // 0 Encode, 1 Decode
    void setBase64Mode(int mode) { update(m_base64Mode, mode); }
    int encodeFormat() const { return m_encodeFormat; } // 0 Base64, 1 Base64URL, 2–7 the escapes
    void setEncodeFormat(int format) { update(m_encodeFormat, format); }
    int base64Input() const { return m_base64Input; } // 0 UTF-8 text, 1 hex bytes
    void setBase64Input(int kind) { update(m_base64Input, kind); }
    int urlMode() const { return m_urlMode; } // 0 Parse, 1 Encode, 2 Decode
    void setUrlMode(int mode) { update(m_urlMode, mode); }
    int urlScope() const { return m_urlScope; } // 0 Component, 1 Full URI; the URL tool also writes 2
    void setUrlScope(int scope) { update(m_urlScope, scope); }
    int clock() const { return m_clock; } // 0 24-hour, 1 12-hour
    void setClock(int clock) { update(m_clock, clock); }
    int timeMode() const { return m_timeMode; } // 0 Timestamp, 1 Cron
    void setTimeMode(int mode) { update(m_timeMode, mode); }
    // The cron expression, shared by the date tool's cron mode and the cron tool.
    const QString &cronText() const { return m_cronText; }
    void setCronText(const QString &text) { update(m_cronText, text); }
    int envFormat() const { return m_envFormat; }
    void setEnvFormat(int format) { update(m_envFormat, format); }
    bool envMask() const { return m_envMask; }
    void setEnvMask(bool mask) { update(m_envMask, mask); }
    int unitCategory() const { return m_unitCategory; } // 0 Data, 1 Time, 2 CSS, 3 Temperature, 4 Base
    void setUnitCategory(int category) { update(m_unitCategory, category); }
    // The data converter's source: 0 detects it, otherwise the format's choice code plus one.
    int convertFrom() const { return m_convertFrom; }
    void setConvertFrom(std::optional<ConverterFormat> format)
    {
        setConvertFromStored(format ? format->choiceCode() + 1 : 0);
    }
    // The same as stored: 0, or a choice code plus one (the convert page's segment index).
    void setConvertFromStored(int stored) { update(m_convertFrom, stored); }
    // The data converter's target, as a choice code.
    int convertTo() const { return m_convertTo; }
    void setConvertTo(int code) { update(m_convertTo, code); }
    int cronZone() const { return m_cronZone; }
    void setCronZone(int zone) { update(m_cronZone, zone); }
    int sqlCase() const { return m_sqlCase; }
    void setSqlCase(int choice) { update(m_sqlCase, choice); }
    int sqlMinify() const { return m_sqlMinify; }
    void setSqlMinify(int choice) { update(m_sqlMinify, choice); }
    int sqlDialect() const { return m_sqlDialect; }
    void setSqlDialect(int choice) { update(m_sqlDialect, choice); }
    int sqlIndent() const { return m_sqlIndent; }
    void setSqlIndent(int choice) { update(m_sqlIndent, choice); }
    const QString &unitValue() const { return m_unitValue; }
    void setUnitValue(const QString &value) { update(m_unitValue, value); }
    // Per unit category, the index of the unit converted from.
    const QMap<int, int> &unitFrom() const { return m_unitFrom; }
    void setUnitFrom(const QMap<int, int> &from) { update(m_unitFrom, from); }
    const QString &baseValue() const { return m_baseValue; }
    void setBaseValue(const QString &value) { update(m_baseValue, value); }
    int baseWidth() const { return m_baseWidth; }
    void setBaseWidth(int width) { update(m_baseWidth, width); }

    // The "Copied" feedback the utility pages share.
    QelCopyFlash &copyFlash() { return m_copyFlash; }
    // The convert pages' options, for the life of the workspace; never replaced.
    QelTextConvertState *textConvert() const { return m_textConvert; }
    // Raised each time a background result is stored.
    quint64 completed() const { return m_completed; }

    // The page of a tool at `now`.
    QelUtilityContent content(ToolKind kind, const QDateTime &now) const;
    // Copy Output for the pages whose text is their page's copy text.
    QString outputText(ToolKind kind, const QDateTime &now = QDateTime::currentDateTime()) const;

    // The last result for the tool under this revision and these options: computed at once
    // for a small input, started in the background for a large one (the answer is then the
    // older result, marked stale, or nothing).
    Answer cachedComputed(ToolKind kind, const QList<int> &options, const QString &input,
                          const Computation &computation) const;
    static void applyComputed(const Answer &answer, QelUtilityContent &content);

    // The units page's categories, each with its units and their size in the base unit.
    struct Unit
    {
        QString name;
        double factor = 1; // 0 for temperatures, which convert by formula
    };
    struct UnitCategory
    {
        QString name;
        QList<Unit> units;
    };
    static const QList<UnitCategory> &unitTables();
    // The category after the tables: the number-base view.
    static constexpr int numberBaseCategory() { return 4; }
    // An integer typed in any of four bases, read at `width` bits (8, 16, 32 or 64).
    static Computed numberBase(const QString &typed, int width);
    // The data converter's result for a source choice (0 Auto) and a target raw value.
    static Computed convertResult(const QString &text, int convertFrom, int convertTo);

    // The cron page's time zones: a label and an IANA identifier ("" is the system's zone).
    static const QList<std::pair<QString, QString>> &cronZones();

    // The text page's rows.
    static Computed textResult(const QString &text);
    // The encoding page's menu: Base64, Base64URL, then the six escape formats.
    static const QStringList &encodeFormats();
    // The encoding page's result for a format index of encodeFormats().
    static Computed encodingResult(const QString &text, bool decode, int format, bool hexInput);
    static Computed base64Result(const QString &text, bool decode, bool urlSafe, bool hexInput);
    static Computed escapeResult(const QString &text, int escapeFormat, bool decode);

private:
    friend struct UtilityPages;

    struct CacheKey
    {
        quint64 revision = 0;
        QList<int> options;

        friend bool operator==(const CacheKey &, const CacheKey &) = default;
    };
    struct Cached
    {
        CacheKey key;
        Computed value;
    };
    using Runner = QelLatestWork<std::optional<Cached>>;

    void inputsDidChange(ToolKind kind);
    Runner &runner(ToolKind kind) const;
    void store(ToolKind kind);

    QHash<ToolKind, QString> m_inputs;
    int m_base64Mode = 0;
    int m_encodeFormat = 0;
    int m_base64Input = 0;
    int m_urlMode = 0;
    int m_urlScope = 0;
    int m_clock = 0;
    int m_timeMode = 0;
    QString m_cronText;
    int m_envFormat = 0;
    bool m_envMask = true;
    int m_unitCategory = 0;
    int m_convertFrom = 0; // detect
    int m_convertTo = 1;   // YAML
    int m_cronZone = 0;
    int m_sqlCase = 0;
    int m_sqlMinify = 0;
    int m_sqlDialect = 0;
    int m_sqlIndent = 0;
    QString m_unitValue = QStringLiteral("1536");
    QMap<int, int> m_unitFrom{{0, 4}, {1, 2}, {2, 0}, {3, 0}};
    QString m_baseValue = QStringLiteral("255");
    int m_baseWidth = 2;
    QelCopyFlash m_copyFlash;
    QelTextConvertState *m_textConvert;

    // Never observed: bookkeeping of the cached computations.
    QHash<ToolKind, quint64> m_revisions;
    mutable QHash<ToolKind, Cached> m_cache;
    mutable QHash<ToolKind, CacheKey> m_inFlight;
    mutable QHash<ToolKind, std::shared_ptr<Runner>> m_runners;
    quint64 m_completed = 0;
};

} // namespace DesktopWorkspace
