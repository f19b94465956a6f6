#pragma once

#include <QStringView>

namespace HostPlatform::Text {

// Whether a user-perceived character starts at a place of a text, asked in any order: the
// boundaries GraphemeIterator walks through one after another. The text must outlive it.
class GraphemeBoundaries
{
public:
    explicit GraphemeBoundaries(QStringView text);
    ~GraphemeBoundaries();
    GraphemeBoundaries(const GraphemeBoundaries &) = delete;
    GraphemeBoundaries &operator=(const GraphemeBoundaries &) = delete;

    // 0 and the text's end included.
    bool isBoundary(qsizetype position);

private:
    void *m_iterator; // UBreakIterator
    const char16_t *m_text;
    qsizetype m_size;
};

} // namespace HostPlatform::Text
