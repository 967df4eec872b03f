#pragma once

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>

namespace TestSupport {

// How deep Qt nests the lists of the document: the largest indent of a list
// a block is in.
inline int deepestList(const QTextDocument &document)
{
    int deepest = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (const QTextList *list = block.textList())
            deepest = std::max(deepest, list->format().indent());
    }
    return deepest;
}

} // namespace TestSupport
