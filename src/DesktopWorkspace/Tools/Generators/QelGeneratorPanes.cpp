/*
 * Builds the widgets that edit a generator's options and display what it produced. `make` picks a
 * pane class by kind, the constructor lays out controls seeded from the model, and `show` is then
 * called with an output to fill the pane. User edits go straight from a control's signal into the
 * model, mostly through a pointer to the option's member, while `show` carries the model's state
 * back into controls. That makes a loop, so several places block signals, compare before writing
 * or leave a focused field alone. The panes keep a reference to the model, which must outlive
 * them.
 */
#include "DesktopWorkspace/Tools/Generators/QelGeneratorPanes.h"

#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelRoundedFill.h"
#include "ScreenKit/QelCodeLine.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelControlViews.h"
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelKVList.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelRule.h"
#include "ScreenKit/QelSecretField.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelTableColumn.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelTextColor.h"
#include "ScreenKit/QelToggleChip.h"
#include "ScreenKit/QelTxQueryTools.h"
#include "DesktopWorkspace/Tools/Generators/QelThinSlider.h"
#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/Text.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace DesktopWorkspace::GeneratorPanes {

namespace {

using Kind = QelGeneratorModel::Kind;
using Output = QelGeneratorModel::Output;
using O = QelGeneratorOptions;
using DesignSystem::CraftelFont;

QLabel *caption(const QString &text, qreal size, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(CraftelFont::system(size));
    label->setStyleSheet(qelColourStyle(Qel::mutedText));
    return label;
}


// Constructing the layout with `widget` installs it there, and Qt gives a widget one layout at a
// time, so call this once per widget.
QVBoxLayout *column(QWidget *widget, int spacing, int inset = 0)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(spacing);
    return layout;
}

// A stepper over a model count: the current number in monospaced digits beside the arrows.
QSpinBox *stepper(QelGeneratorModel &model, int O::*field, int lower, int upper, const QString &identifier,
                  QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(identifier);
    // The range goes in before the value because QSpinBox clamps to its current range, 0 to 99 by
    // default: a stored row count of 100 would otherwise show as 99.
    box->setRange(lower, upper);
    box->setValue(std::clamp(model.options().*field, lower, upper));
    box->setFont(CraftelFont::monospaced(12.5));
    box->setFixedWidth(64);
    // Connected after setValue, so seeding the box does not write to the model. The lambda holds
    // the caller's model by reference; with `box` as context the connection ends when the box is
    // destroyed.
    QObject::connect(box, &QSpinBox::valueChanged, box, [&model, field](int value) { model.set(field, value); });
    return box;
}


// Four capsules filled up to the strength level.
class Meter : public QWidget
{
public:
    explicit Meter(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(6);
        setObjectName(QStringLiteral("generator.meter"));
    }

    void setLevel(int level)
    {
        m_level = level;
        update();
    }

    // Level 1 and below share the first colour pair and level 3 and above the last, so levels 3
    // and 4 differ only in how many capsules are filled.
    static DesignSystem::CraftelDynamicColor fill(int level)
    {
        if (level <= 1)
            return dynamicColor(0xFF3B30, 0xFF453A);
        if (level == 2)
            return dynamicColor(0xF08A00, 0xFF9F0A);
        return dynamicColor(0x34C759, 0x30D158);
    }

    // Shades for the line of text under the meter. The breakpoints must match those in `fill`, or
    // the bar and its wording would signal different strengths.
    static DesignSystem::CraftelDynamicColor text(int level)
    {
        if (level <= 1)
            return dynamicColor(0xD70015, 0xFB9890);
        if (level == 2)
            return dynamicColor(0xB35F00, 0xE8AA4E);
        return dynamicColor(0x248A3D, 0x76CF8A);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Three gaps of 4 are taken off before dividing: a 212-pixel meter gives capsules of 50,
        // starting at 0, 54, 108 and 162 and ending exactly at the right edge.
        const qreal width = (this->width() - 3 * 4) / 4.0;
        for (int i = 0; i < 4; ++i) {
            // Filled capsules take the colour of the whole level, not of their own position: level
            // 2 paints two capsules in the level 2 colour and leaves two subtle. Level 0 fills
            // none.
            painter.setBrush(QColor(i < m_level ? fill(m_level) : Qel::subtleFill));
            painter.drawRoundedRect(QRectF(i * (width + 4), 0, width, 6), 3, 3);
        }
    }

private:
    int m_level = 0;
};

// Shows one password with its strength and the options that shape it. The length has two editors,
// a slider and a text field, which meet in the model's `passwordChars` and are brought back into
// step by `show`.
class PasswordPane : public Pane
{
public:
    PasswordPane(QelGeneratorModel &model, QWidget *parent)
        : Pane(parent)
        , m_model(model)
    {
        auto *content = new QWidget;
        auto *layout = column(content, 14, 16);

        auto *box = new QelRoundedFill(Qel::accentWash, 10, content); // the rounded accent-tinted box around the password
        auto *boxLayout = column(box, 6);
        boxLayout->setContentsMargins(16, 14, 16, 14);
        m_caption = caption(QString(), 11.5, box);
        m_password = new QLabel(box);
        m_password->setObjectName(QStringLiteral("generator.password"));
        m_password->setFont(CraftelFont::monospaced(18));
        m_password->setStyleSheet(qelColourStyle(Qel::primaryText));
        m_password->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_password->setWordWrap(true);
        // Caps the label at three text lines plus 4 pixels, so a long password cannot push the
        // controls below it far down. Text beyond that is cut off in the label, while `m_value`
        // still receives the full password.
        m_password->setMaximumHeight(3 * QFontMetrics(m_password->font()).lineSpacing() + 4);
        boxLayout->addWidget(m_caption);
        boxLayout->addWidget(m_password);
        layout->addWidget(box);

        m_strength = new QWidget(content);
        auto *strengthLayout = column(m_strength, 10);
        m_meter = new Meter(m_strength);
        m_strengthLine = new QLabel(m_strength);
        m_strengthLine->setFont(CraftelFont::system(12.5));
        strengthLayout->addWidget(m_meter);
        strengthLayout->addWidget(m_strengthLine);
        layout->addWidget(m_strength);

        auto *lengthRow = new QHBoxLayout;
        lengthRow->setSpacing(12);
        auto *lengthLabel = caption(QStringLiteral("Length"), 12.5, content);
        lengthLabel->setFixedWidth(70);
        m_slider = new QelThinSlider(model.options().passwordChars, 0, 50, content);
        m_slider->setObjectName(QStringLiteral("generator.length"));
        m_slider->setAccessibleName(QStringLiteral("Length"));
        // The slider's position is rounded to a whole number and lifted to at least 4, so 2.3
        // becomes 4 and 12.6 becomes 13. The typed field accepts lengths up to 128.
        connect(m_slider, &QelThinSlider::valueEdited, this,
                [this](double value) { m_model.set(&O::passwordChars, std::max(4, int(std::lround(value)))); });
        m_field = new QelQueryField(QString(), QString(), 28, content);
        m_field->setObjectName(QStringLiteral("generator.lengthField"));
        m_field->setMono(true);
        m_field->setFixedFieldWidth(56);
        connect(m_field, &QelQueryField::textEdited, this, [this](const QString &text) { typeLength(text); });
        // While the field is being edited its text may differ from the stored length: typing 3
        // stores 4. Leaving the field or pressing Return replaces the text with the number
        // actually in force.
        connect(m_field->lineEdit(), &QLineEdit::editingFinished, this,
                [this] { m_field->setText(QString::number(m_model.options().passwordChars)); });
        lengthRow->addWidget(lengthLabel);
        lengthRow->addWidget(m_slider, 1);
        lengthRow->addWidget(m_field);
        layout->addLayout(lengthRow);

        auto *sets = new QHBoxLayout;
        sets->setSpacing(18);
        // Pairs a label with the option it switches, so one loop can create and connect the boxes.
        // The same member pointers are kept in `m_checks`, which lets `show` refresh them without
        // naming the options again.
        const std::pair<QString, bool O::*> boxes[] = {
            {u"A–Z"_qs, &O::passwordUpper},
            {u"a–z"_qs, &O::passwordLower},
            {u"0–9"_qs, &O::passwordDigits},
            {u"Symbols"_qs, &O::passwordSymbols},
            {u"Avoid look-alikes"_qs, &O::passwordNoLookAlikes},
        };
        for (const auto &[text, field] : boxes) {
            auto *check = new QCheckBox(text, content);
            check->setFont(CraftelFont::system(12.5));
            check->setChecked(model.options().*field);
            connect(check, &QCheckBox::toggled, this, [this, field](bool on) { m_model.set(field, on); });
            sets->addWidget(check);
            m_checks.append({check, field});
        }
        sets->addStretch(1);
        layout->addLayout(sets);
        layout->addStretch(1);

        m_value = new QelTxPaneValue(QString(), content);
        auto *outer = column(this, 0);
        outer->addWidget(qelVerticalScroll(content, this));
    }

    void show(const Output &output) override
    {
        // A missing list and an empty one are treated alike: the caption reads 0 characters and
        // the label shows a dash.
        const QString password = output.list && !output.list->isEmpty() ? output.list->first() : QString();
        // Counts characters as a reader sees them, where QString::size would count UTF-16 units.
        const qsizetype count = HostPlatform::Text::graphemeCount(password);
        m_caption->setText(QLocale().toString(count) + (count == 1 ? u" character"_qs : u" characters"_qs));
        m_password->setText(password.isEmpty() ? u"—"_qs : password);
        // Gets the raw password, not the label's text, so the placeholder dash does not end up
        // here.
        m_value->setText(password);
        const std::optional<QelGenerators::Strength> strength = m_model.passwordStrength();
        // Without a strength the meter and its line disappear together; their old contents stay
        // but are set again before they matter.
        m_strength->setVisible(strength.has_value());
        if (strength) {
            m_meter->setLevel(strength->level);
            m_strengthLine->setText(strength->label + u" · about "_qs + QString::number(strength->bits) + u" bits"_qs);
            m_strengthLine->setStyleSheet(qelColourStyle(Meter::text(strength->level)));
        }
        const int chars = m_model.options().passwordChars;
        m_slider->setValue(chars);
        // Rewriting the field during typing would spoil the entry: the 1 of an intended 16 is
        // stored as 4, and putting that 4 back would turn the next keystroke into 46.
        if (!m_field->lineEdit()->hasFocus())
            m_field->setText(QString::number(chars));
        for (const auto &[check, field] : m_checks) {
            // setChecked emits `toggled` when the state changes, which would send the value back
            // into the model from inside `show`. The blocker lasts for one pass of the loop.
            const QSignalBlocker block(check);
            check->setChecked(m_model.options().*field);
        }
    }

private:
    // The typed length's number characters, when they are a decimal integer; else nothing changes.
    void typeLength(const QString &text)
    {
        // Other characters are dropped rather than refused: "2x0" is read as 20, and "1,024" as
        // 1024, which the clamp below turns into 128.
        QString number;
        for (QChar c : text) {
            if (c.isNumber())
                number.append(c);
        }
        bool ok = false;
        // isNumber also accepts characters such as a superscript two. One of those surviving the
        // filter rejects the entire entry instead of being skipped, since the digits around it
        // would form a different number.
        const bool ascii = std::all_of(number.begin(), number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        const int value = ascii ? number.toInt(&ok) : 0;
        // Covers an entry without digits and one too large for an int, such as 99999999999; both
        // leave the stored length as it was.
        if (number.isEmpty() || !ok)
            return;
        m_model.set(&O::passwordChars, std::clamp(value, 4, 128));
    }

    QelGeneratorModel &m_model;
    QLabel *m_caption;
    QLabel *m_password;
    QWidget *m_strength;
    Meter *m_meter;
    QLabel *m_strengthLine;
    QelThinSlider *m_slider;
    QelQueryField *m_field;
    QList<std::pair<QCheckBox *, bool O::*>> m_checks;
    QelTxPaneValue *m_value;
};

// Shows the paragraphs as a column of selectable labels between a fixed header and a trailing
// stretch, replacing the labels only when the text differs.
class LoremPane : public Pane
{
public:
    LoremPane(QelGeneratorModel &model, QWidget *parent)
        : Pane(parent)
    {
        auto *content = new QWidget;
        m_layout = column(content, 14, 20);
        auto *header = new QHBoxLayout;
        header->setSpacing(8);
        header->addWidget(caption(QStringLiteral("Paragraphs"), 12.5, content));
        header->addWidget(stepper(model, &O::loremParagraphs, 1, 20, QStringLiteral("generator.paragraphs"), content));
        header->addStretch(1);
        m_layout->addLayout(header);
        // This stretch must remain the last layout item, because `show` inserts the paragraphs
        // relative to it.
        m_layout->addStretch(1);
        m_value = new QelTxPaneValue(QString(), content);
        column(this, 0)->addWidget(qelVerticalScroll(content, this));
    }

    void show(const Output &output) override
    {
        const QStringList paragraphs = output.list.value_or(QStringList());
        m_value->setText(paragraphs.join(u"\n\n"_qs));
        // Equal text keeps the existing labels, and with them any selection the user has made. The
        // joined value above is set before this exit.
        if (paragraphs == m_shown)
            return;
        m_shown = paragraphs;
        // Deleting a label also takes it out of the layout, so the item count used below is right
        // again. The list is then cleared because its pointers no longer refer to live labels.
        qDeleteAll(m_texts);
        m_texts.clear();
        for (const QString &paragraph : paragraphs) {
            auto *text = new QLabel;
            text->setFont(CraftelFont::system(13.5));
            text->setStyleSheet(qelColourStyle(Qel::primaryText));
            text->setTextInteractionFlags(Qt::TextSelectableByMouse);
            text->setWordWrap(true);
            // Line spacing 8.1 on a 13.5-point font.
            text->setText(u"<p style=\"line-height: 160%\">"_qs + paragraph.toHtmlEscaped() + u"</p>"_qs);
            // Index count - 1 is the place just before the stretch. With only header and stretch
            // the count is 2, so the first paragraph goes in at 1 and the next at 2, which keeps
            // their order. Inserting also gives the parentless label its parent.
            m_layout->insertWidget(m_layout->count() - 1, text);
            m_texts.append(text);
        }
    }

private:
    QVBoxLayout *m_layout;
    QList<QLabel *> m_texts;
    QStringList m_shown;
    QelTxPaneValue *m_value;
};

// Shows invented people in a table, with a footer that sets the number of rows. Unlike the text
// panes it does not scroll as a whole: the table takes the spare height and the footer keeps its
// 36 pixels.
class FakeDataPane : public Pane
{
public:
    FakeDataPane(QelGeneratorModel &model, QWidget *parent)
        : Pane(parent)
        , m_model(model)
    {
        auto *layout = column(this, 0);
        m_table = new QelDataTable(QelTableColumn::columns(u"1fr 1.4fr 1fr 1fr"_qs, QelGenerators::fakeColumns(), {1, 2}),
                                   30, true, this);
        m_table->setObjectName(QStringLiteral("generator.table"));
        layout->addWidget(m_table, 1);
        layout->addWidget(new QelRule(Qel::hairline, this));
        auto *footer = new QWidget(this);
        footer->setFixedHeight(36);
        auto *row = new QHBoxLayout(footer);
        row->setContentsMargins(14, 0, 14, 0);
        row->setSpacing(8);
        row->addWidget(caption(QStringLiteral("Rows"), 12, footer));
        row->addWidget(stepper(model, &O::fakeRows, 1, 100, QStringLiteral("generator.rows"), footer));
        row->addStretch(1);
        row->addWidget(caption(HostPlatform::PlatformWords::adapt(u"Invented on this Mac · "_qs)
                                   + QelGenerators::fakeDomain.toString() + u" addresses and 555-01xx numbers"_qs,
                               11.5, footer));
        layout->addWidget(footer);
        m_value = new QelTxPaneValue(QString(), this);
    }

    void show(const Output &output) override
    {
        const QList<QStringList> table = output.table.value_or(QList<QStringList>());
        // The text comes from the model and is refreshed before the comparison below, so it is set
        // on each call even when the rows themselves have not changed.
        m_value->setText(m_model.tableText(table));
        if (table == m_shown)
            return;
        m_shown = table;
        QList<QelTableRow> rows;
        // Rows are numbered by position from 0, so a number identifies a row only within the
        // current table.
        for (qsizetype i = 0; i < table.size(); ++i)
            rows.append({int(i), table.at(i)});
        m_table->setRows(rows);
    }

private:
    QelGeneratorModel &m_model;
    QelDataTable *m_table;
    QList<QStringList> m_shown;
    QelTxPaneValue *m_value;
};

// Edits the key, message, algorithm and output format of a keyed hash and lists the labelled
// results. Key and message go to the model on each edit, and `show` writes them back only where
// they differ.
class HmacPane : public Pane
{
public:
    HmacPane(QelGeneratorModel &model, QWidget *parent)
        : Pane(parent)
        , m_model(model)
    {
        auto *layout = column(this, 0);
        auto *keyRow = new QWidget(this);
        auto *row = new QHBoxLayout(keyRow);
        row->setContentsMargins(12, 8, 12, 8);
        row->setSpacing(8);
        m_algorithm = new QelLabeledSegmented(QStringLiteral("Algorithm"), QelGeneratorModel::hmacAlgorithms(),
                                              model.options().hmacAlgorithm,
                                              [this](int index) { m_model.set(&O::hmacAlgorithm, index); }, keyRow);
        m_key = new QelSecretField(QStringLiteral("Secret key · never sent to AI"), QStringLiteral("secret"), 240, 15,
                                   keyRow);
        m_key->setObjectName(QStringLiteral("generator.hmacKey"));
        // The key is filled in before the connection is made, so opening the pane does not count
        // as an edit.
        m_key->setText(model.hmacKey());
        connect(m_key, &QelSecretField::textEdited, this, [this](const QString &text) { m_model.setHmacKey(text); });
        m_format = new QelLabeledSegmented(QStringLiteral("Output"), {u"Hex"_qs, u"Base64"_qs},
                                           model.options().hashFormat,
                                           [this](int index) { m_model.set(&O::hashFormat, index); }, keyRow);
        row->addWidget(m_algorithm);
        row->addWidget(m_key);
        row->addWidget(m_format);
        row->addStretch(1);
        layout->addWidget(keyRow);
        layout->addWidget(new QelRule(Qel::hairline, this));

        QelTextArea::Options options;
        options.placeholder = QStringLiteral("Message to sign…");
        options.accessibilityIdentifier = QStringLiteral("generators.input");
        m_message = new QelTextArea(options, this);
        m_message->setText(model.input());
        m_message->setMinimumHeight(120);
        m_message->setMaximumHeight(220);
        connect(m_message, &QelTextArea::textChanged, this, [this](const QString &text) {
            // `show` also sets this text, and the comparison stops that change from being handed
            // to the model as new input.
            if (text != m_model.input())
                m_model.setInput(text);
        });
        layout->addWidget(m_message);
        layout->addWidget(new QelRule(Qel::hairline, this));
        m_digest = new QelKVList({}, 120, true, this);
        m_digest->setObjectName(QStringLiteral("generator.digest"));
        layout->addWidget(m_digest);
        layout->addStretch(1);
        m_value = new QelTxPaneValue(QString(), this);
    }

    void show(const Output &output) override
    {
        QList<QelKV> rows;
        for (const auto &[label, value] : output.labeled)
            rows.append(QelKV::row(label, value, true));
        m_digest->setItems(rows);
        // Only the first labelled result becomes the pane's value, although the list above shows
        // them all; with no results it is empty. The order of `labeled` therefore matters.
        m_value->setText(output.labeled.isEmpty() ? QString() : output.labeled.first().second);
        m_algorithm->segmented()->setSelected({m_model.options().hmacAlgorithm});
        m_format->segmented()->setSelected({m_model.options().hashFormat});
        // While the user types, the handler has already stored the text, so the two are equal and
        // the editor is left untouched. Only a change made elsewhere is copied in.
        if (m_message->text() != m_model.input())
            m_message->setText(m_model.input());
        if (m_key->text() != m_model.hmacKey())
            m_key->setText(m_model.hmacKey());
    }

private:
    QelGeneratorModel &m_model;
    QelLabeledSegmented *m_algorithm;
    QelSecretField *m_key;
    QelLabeledSegmented *m_format;
    QelTextArea *m_message;
    QelKVList *m_digest;
    QelTxPaneValue *m_value;
};

// Serves the kinds that have no pane class of their own. Numbers get a fixed option row built
// once; for other kinds the controls arrive with the output and are rebuilt by `showControls`.
// Below them sits either a code view of the values or an empty state.
class ListPane : public Pane
{
public:
    ListPane(Kind kind, QelGeneratorModel &model, QWidget *parent)
        : Pane(parent)
        , m_kind(kind)
        , m_model(model)
    {
        m_layout = column(this, 0);
        m_options = new QWidget(this);
        m_layout->addWidget(m_options);
        m_rule = new QelRule(Qel::hairline, this);
        m_layout->addWidget(m_rule);
        if (kind == Kind::numbers)
            buildNumberOptions();
    }

    void show(const Output &output) override
    {
        // `m_count` and `m_unique` exist only for numbers and are null otherwise, so this test
        // must agree with the one in the constructor.
        if (m_kind == Kind::numbers) {
            m_count->segmented()->setSelected({m_model.options().count});
            m_unique->setOn(m_model.options().numberUnique);
        } else {
            showControls(output.controls);
        }
        const QStringList values = output.list.value_or(QStringList());
        // With no values, the output's `meta` serves as the explanation, and the fixed wording is
        // used only if that is empty too.
        const QString emptyTitle = output.meta.isEmpty() ? u"Nothing to generate"_qs : output.meta;
        // The first call always builds a view, because `m_values` is still null even when the
        // empty list equals `m_shown`. For an empty list the title must match as well, since the
        // reason can change while the list stays empty.
        if (m_values && values == m_shown && (!values.isEmpty() || emptyTitle == m_emptyTitle))
            return;
        m_shown = values;
        m_emptyTitle = emptyTitle;
        // Deleting the old view also removes it from the layout, so the new one is added in the
        // same last place. On the first call this deletes null, which does nothing. Both branches
        // below assign the pointer again.
        delete m_values;
        if (!values.isEmpty()) {
            m_values = new QelCodeView(QelCodeLine::lines(values.join(u'\n'), QelCodeLine::Plain{QelTone::Ink}), {}, true,
                                       std::nullopt, this);
            m_values->setObjectName(QStringLiteral("generator.values"));
        } else {
            m_values = new QelEmptyState(QStringLiteral("gen"), emptyTitle, QStringLiteral("Change the options above."),
                                         {}, false, new QWidget, this);
        }
        m_layout->addWidget(m_values, 1);
    }

private:
    void buildNumberOptions()
    {
        auto *row = new QHBoxLayout(m_options);
        row->setContentsMargins(12, 8, 12, 8);
        row->setSpacing(8);
        // Creates a bound's field, seeded before it is connected. The option is a string, so
        // half-typed entries such as a lone minus sign can be stored as they are; `show` does not
        // touch these fields.
        const auto field = [this](QString O::*bound, const QString &identifier) {
            auto *edit = new QelQueryField(QString(), QString(), 28, m_options);
            edit->setObjectName(identifier);
            edit->setMono(true);
            edit->setFixedFieldWidth(90);
            edit->setText(m_model.options().*bound);
            connect(edit, &QelQueryField::textEdited, this, [this, bound](const QString &text) { m_model.set(bound, text); });
            return edit;
        };
        row->addWidget(caption(QStringLiteral("From"), 12, m_options));
        row->addWidget(field(&O::numberMin, QStringLiteral("generator.from")));
        row->addWidget(caption(QStringLiteral("to"), 12, m_options));
        row->addWidget(field(&O::numberMax, QStringLiteral("generator.to")));
        m_count = new QelLabeledSegmented(QStringLiteral("Count"), QelGeneratorModel::countLabels(), m_model.options().count,
                                          [this](int index) { m_model.set(&O::count, index); }, m_options);
        row->addWidget(m_count);
        // Flips the value held by the model rather than the chip's own state. The chip is brought
        // in line by setOn in `show`.
        m_unique = new QelToggleChip(QStringLiteral("Unique"), m_model.options().numberUnique, 11, [this] {
            m_model.set(&O::numberUnique, !m_model.options().numberUnique);
        }, nullptr, m_options);
        row->addWidget(m_unique);
        row->addStretch(1);
    }

    // The controls again when they changed, except while the user types in one of them: the
    // typed text is already the model's, and rebuilding would take the focus away.
    void showControls(const QList<QelControl> &controls)
    {
        // Visibility is settled before the focus test, so the option area and its rule follow the
        // output even when the rebuild is skipped.
        m_options->setVisible(!controls.isEmpty());
        m_rule->setVisible(!controls.isEmpty());
        QWidget *focus = QApplication::focusWidget();
        // Only a focused line edit holds the rebuild back; a focused button does not. With no
        // focused widget the cast gives null and the rebuild goes ahead.
        if (qobject_cast<QLineEdit *>(focus) && m_options->isAncestorOf(focus))
            return;
        // The old layout must go before a new one can be installed. This removes the layout object
        // only; its widgets remain children of `m_options` and are dealt with below.
        delete m_options->layout();
        // The click that changed an option is still being delivered to one of these controls:
        // they go once it has returned.
        for (QWidget *old : m_options->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // Deferred deletion leaves the old widgets in place for a while, so they are hidden to
            // keep them from showing alongside the new ones.
            old->hide();
            old->deleteLater();
        }
        auto *inset = new QVBoxLayout(m_options);
        inset->setContentsMargins(12, 8, 12, 8);
        // A single holder contains all the new controls, so the next rebuild finds one direct
        // child and the controls go with it.
        auto *holder = new QWidget(m_options);
        inset->addWidget(holder);
        auto *flow = new QelFlowRow(6, 6, 28, holder);
        for (QWidget *widget : QelControlViews::widgets(controls, holder))
            flow->addWidget(widget);
    }

    Kind m_kind;
    QelGeneratorModel &m_model;
    QVBoxLayout *m_layout;
    QWidget *m_options;
    QelRule *m_rule;
    QelLabeledSegmented *m_count = nullptr;
    QelToggleChip *m_unique = nullptr;
    // Null until the first `show`, which relies on that to force the initial build.
    QWidget *m_values = nullptr;
    QStringList m_shown;
    QString m_emptyTitle;
};

} // namespace

// A kind without a case of its own falls to ListPane, which reads `list`, `controls` and `meta`
// from the output. The pane has no output until `show(output)` is called. That overload hides
// QWidget's `show()` by name, so use setVisible through a Pane pointer. Without a parent the
// caller owns the result.
Pane *make(Kind kind, QelGeneratorModel &model, QWidget *parent)
{
    switch (kind) {
    case Kind::password: return new PasswordPane(model, parent);
    case Kind::lorem: return new LoremPane(model, parent);
    case Kind::fakeData: return new FakeDataPane(model, parent);
    case Kind::hmac: return new HmacPane(model, parent);
    default: return new ListPane(kind, model, parent);
    }
}

} // namespace DesktopWorkspace::GeneratorPanes
