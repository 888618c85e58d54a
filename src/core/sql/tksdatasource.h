#pragma once
// A named link from views (grids, edits) to a client dataset. Views follow the dataset through the
// link; cutting the link (SetDataSet(nullptr)) lets code walk the dataset without the views
// following every move.
#include <QString>
#include <functional>

class TKSClientDataSet;

class TKSDataSource {
public:
    explicit TKSDataSource(const QString& nome = {}, TKSClientDataSet* ds = nullptr) : Name(nome), m_ds(ds) {}
    TKSDataSource(const TKSDataSource&) = delete;
    TKSDataSource& operator=(const TKSDataSource&) = delete;

    QString Name;
    TKSClientDataSet* DataSet() const { return m_ds; }
    void SetDataSet(TKSClientDataSet* ds)
    {
        if (ds == m_ds) return;
        m_ds = ds;
        if (OnDataSetChanged) OnDataSetChanged(*this);
    }
    // Views re-bind here.
    std::function<void(TKSDataSource&)> OnDataSetChanged;

private:
    TKSClientDataSet* m_ds;
};
