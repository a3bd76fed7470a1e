#pragma once

namespace engine {

class RecyclingScrollList;
class ScrollListCellView;

// What a RecyclingScrollList asks of the code that owns its rows. Rows are numbered 0..count-1
// from the start of the list (its top, or its left end).
class ScrollListDataSource {
public:
    virtual ~ScrollListDataSource() = default;

    virtual int GetNumberOfCells(RecyclingScrollList& list) = 0;
    // The row's length along the scrolling axis.
    virtual float GetCellViewSize(RecyclingScrollList& list, int dataIndex) = 0;
    // A view showing the row: take one with list.GetCellView(template), which hands out a
    // recycled or new one, bind it to the row and return it (null: the row gets no view).
    // cellIndex equals dataIndex (the list does not loop).
    virtual ScrollListCellView* GetCellView(RecyclingScrollList& list, int dataIndex,
                                            int cellIndex) = 0;
};

}  // namespace engine
