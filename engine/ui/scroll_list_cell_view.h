#pragma once

#include "engine/core/component.h"

namespace engine {

class RecyclingScrollList;

// Base of the views a RecyclingScrollList shows its rows with; on the root of the view's
// template. The list hands a view out again for another row when its row scrolls away, so a
// view shows whatever row DataIndex names now.
class ScrollListCellView : public Component {
public:
    ~ScrollListCellView() override;

    // The row shown, or -1 while the view waits for reuse.
    int DataIndex() const { return dataIndex_; }
    // The list's refresh of the views on screen calls this; the view reads its row's data again.
    virtual void RefreshCellView() {}

private:
    friend class RecyclingScrollList;
    int dataIndex_ = -1;
};

}  // namespace engine
