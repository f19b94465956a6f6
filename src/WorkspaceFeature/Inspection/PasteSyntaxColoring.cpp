#include "WorkspaceFeature/Inspection/PasteSyntaxColoring.h"

#include "HostPlatform/Regex.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature::PasteSyntaxColoring {

namespace {

// Colours every match of `pattern` through `toneOf`; the gaps get `gapTone` when given.
template <typename ToneOf>
PasteStyledText colour(const QString &text, const HostPlatform::Regex &pattern, ToneOf toneOf,
                       std::optional<PasteTone> gapTone)
{
    PasteStyledText styled = PasteStyledText::plain(text);
    qsizetype last = 0;
    for (const HostPlatform::RegexMatch &match : pattern.allMatches(text)) {
        if (gapTone)
            styled.addRun(last, match.whole.start - last, *gapTone);
        toneOf(match, styled);
        last = match.whole.end;
    }
    if (gapTone)
        styled.addRun(last, text.size() - last, *gapTone);
    return styled;
}

} // namespace

PasteStyledText json(const QString &text)
{
    if (text.size() > jsonLimit)
        return PasteStyledText::plain(text);
    static const HostPlatform::Regex token(
        uR"(("(?:[^"\\\n]|\\.)*")(\s*:)?|-?\d+(?:\.\d+)?(?:[eE][+-]?\d+)?|\b(?:true|false)\b|\bnull\b)");
    return colour(
        text, token,
        [&](const HostPlatform::RegexMatch &m, PasteStyledText &styled) {
            const QStringView whole = m.captured(text);
            if (m.hasGroup(1)) {
                const auto string = m.groups[0];
                if (m.hasGroup(2)) {
                    styled.addRun(string.start, string.length(), PasteTone::key);
                    styled.addRun(m.groups[1].start, m.groups[1].length(), PasteTone::punct);
                } else {
                    styled.addRun(string.start, string.length(), PasteTone::string);
                }
            } else if (whole == u"null") {
                styled.addRun(m.whole.start, m.whole.length(), PasteTone::null);
            } else if (whole == u"true" || whole == u"false") {
                styled.addRun(m.whole.start, m.whole.length(), PasteTone::boolean);
            } else {
                styled.addRun(m.whole.start, m.whole.length(), PasteTone::number);
            }
        },
        PasteTone::punct);
}

PasteStyledText sql(const QString &text)
{
    if (text.size() > sqlLimit)
        return PasteStyledText::plain(text);
    static const HostPlatform::Regex token(
        uR"((--[^\n]*|/\*[\s\S]*?\*/)|('(?:[^']|'')*'|"(?:[^"]|"")*")|(\b\d+(?:\.\d+)?\b)|(\b[A-Za-z_]+\b))");
    static const QSet<QString> keywords = [] {
        QSet<QString> set;
        for (const char16_t *word :
             {u"select", u"from", u"where", u"and", u"or", u"not", u"insert", u"into", u"values", u"update",
              u"set", u"delete", u"create", u"table", u"drop", u"alter", u"add", u"join", u"left", u"right",
              u"inner", u"outer", u"full", u"cross", u"on", u"as", u"group", u"by", u"order", u"having",
              u"limit", u"offset", u"union", u"all", u"distinct", u"case", u"when", u"then", u"else", u"end",
              u"null", u"is", u"in", u"like", u"between", u"exists", u"with", u"asc", u"desc", u"primary",
              u"key", u"foreign", u"references", u"index", u"view", u"default", u"returning", u"true",
              u"false"})
            set.insert(QString::fromUtf16(word));
        return set;
    }();
    return colour(
        text, token,
        [&](const HostPlatform::RegexMatch &m, PasteStyledText &styled) {
            if (m.hasGroup(1))
                styled.addRun(m.whole.start, m.whole.length(), PasteTone::dim);
            else if (m.hasGroup(2))
                styled.addRun(m.whole.start, m.whole.length(), PasteTone::string);
            else if (m.hasGroup(3))
                styled.addRun(m.whole.start, m.whole.length(), PasteTone::number);
            else if (keywords.contains(m.captured(text).toString().toLower()))
                styled.addRun(m.whole.start, m.whole.length(), PasteTone::key);
        },
        std::nullopt);
}

PasteStyledText xml(const QString &text)
{
    return PasteXML::highlight(text);
}

PasteStyledText lines(const QList<PasteLine> &lines)
{
    PasteStyledText styled;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString text = lines[i].text;
        if (i == lines.size() - 1 && text.endsWith(u'\n'))
            text.chop(1);
        const qsizetype start = styled.text.size();
        styled.text.append(text);
        styled.addRun(start, text.size(), lines[i].tone);
    }
    return styled;
}

} // namespace WorkspaceFeature::PasteSyntaxColoring
