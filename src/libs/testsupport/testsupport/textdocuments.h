#pragma once

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <vector>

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

// The items of the document's longest list, and the numbers its lists start
// at, in the order they come.
struct Lists
{
    int longest = 0;
    std::vector<int> starts;
};

inline Lists listsOf(const QTextDocument &document)
{
    Lists lists;
    const QTextList *last = nullptr;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextList *list = block.textList();
        if (!list || list == last)
            continue;
        last = list;
        lists.longest = std::max(lists.longest, list->count());
        lists.starts.push_back(list->format().start());
    }
    return lists;
}

} // namespace TestSupport
