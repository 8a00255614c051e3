// The bitmap view's undo history: the states of the document image as a stack of steps, oldest
// first. Only the newest step keeps a whole packed bitmap; each older step keeps what differs from
// the step above it: its header and colour table, and the rectangle of pixel bytes that changed,
// or its whole picture when its size or layout differs. Those bytes are kept as they are while
// the older steps together hold no more than one picture; past that they are compressed when that
// takes less memory. Pushing an unchanged image therefore costs one comparison and almost no
// memory, and a change of a small area costs that comparison and a copy of the area.
//
// A step gives back what a copy of the image (`CDIB`'s copy constructor) would: the picture, the
// frame delay, the transparent index and the saved GIF colour table. The image library's copy of
// the picture is not kept; it is made again from the packed bitmap wherever it is used.
#pragma once
#include "image/Dib.h"
#include <memory>
#include <vector>

class CDibUndoHistory {
public:
    CDibUndoHistory();
    ~CDibUndoHistory();
    CDibUndoHistory(const CDibUndoHistory&) = delete;
    CDibUndoHistory& operator=(const CDibUndoHistory&) = delete;

    // Steps held: indexes 0 (oldest) to GetCount() - 1 (newest).
    int GetCount() const { return static_cast<int>(m_steps.size()); }
    // The image as a new newest step; FALSE (the history unchanged) for an empty image or when
    // memory runs out.
    BOOL Push(const CDIB& image);
    // The state of step index as a new image in into; FALSE (into unchanged) for an index that is
    // not held or when memory runs out.
    BOOL Restore(int index, CDIB& into) const;
    // Drops the steps from index on (the newer ones).
    void TruncateTo(int index);
    // Drops the oldest step; the others move down by one.
    void DropOldest();
    void Clear();
    // The memory the steps' bytes take: the newest state and what the older ones keep.
    SIZE_T HeldBytes() const;

private:
    struct Step;
    // The newest state as a whole packed bitmap of m_newestSize bytes; null when the history is
    // empty.
    std::unique_ptr<BYTE[]> m_newest;
    SIZE_T m_newestSize = 0;
    std::vector<std::unique_ptr<Step>> m_steps;

    // The memory the steps below the newest take.
    SIZE_T DeltaBytes() const;
};
