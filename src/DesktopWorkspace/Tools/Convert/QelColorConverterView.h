#pragma once

#include "Engines/Color/QelColorCompute.h"
#include "DesktopWorkspace/Tools/Convert/QelTxQueryScreen.h"

#include <QPointer>

#include <optional>

namespace DesktopWorkspace {

class QelBarIcon;
class QelQueryField;
class QelScreenColorPicker;

// The colour converter: one colour in eight notations, its tints and shades, and its contrast
// against a text colour with the WCAG badges. The colour is the colour tool's input in the
// utility model, the text colour an option of the convert pages; nothing is kept here.
// Main thread only.
class QelColorConverterView : public QelTxQueryScreen
{
    Q_OBJECT

public:
    explicit QelColorConverterView(QelUtilityModel &utility, QWidget *parent = nullptr);
    ~QelColorConverterView() override;

    const std::optional<QelColorCompute::Result> &result() const { return m_result; }
    const std::optional<QelColorCompute::Invalid> &diagnosis() const { return m_invalid; }
    QelQueryField *inputField() const { return m_field; }
    QelBarIcon *pickButton() const { return m_pick; }

    // Makes `text` the colour tool's input, as typing, a shade tile and the picker do.
    void useColor(const QString &text);
    void pickColor();

    // "4.5 : 1".
    static QString ratioText(double ratio);
    // "White", "Black" or the text colour's hex.
    static QString textColorName(const QString &textHex);
    // The three WCAG badges, large text first: their text and whether each is met.
    struct Badge
    {
        QString text;
        bool met = false;
    };
    static QList<Badge> badges(double ratio);

private:
    void refresh() override;
    QWidget *resultView(const QelColorCompute::Result &result);

    std::optional<QelColorCompute::Result> m_result;
    std::optional<QelColorCompute::Invalid> m_invalid;
    bool m_shownOnce = false;

    QelQueryField *m_field;
    QelBarIcon *m_pick;
    QelScreenColorPicker *m_picker;
    QPointer<QelQueryField> m_textField;
};

} // namespace DesktopWorkspace
