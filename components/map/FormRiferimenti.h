#pragma once
// The breakpoint dialog of the map grid: a column of number fields, one for each breakpoint
// of an axis, in a scrolling box. Closing with OK is refused while the fields break the order
// the axis demands.

#include "GridReference.h"

#include <QDialog>
#include <QList>
#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;
class TNumericEdit;

namespace Ui {
class FormRiferimenti;
}

class TFormRiferimenti : public QDialog
{
    Q_OBJECT
public:
    explicit TFormRiferimenti(QWidget* Owner);
    ~TFormRiferimenti() override;

    QLabel* LabelTitolo() const;
    QScrollArea* BoxRiferimenti() const;
    // The widget inside the box that holds the labels and fields.
    QWidget* BoxContents() const;
    QPushButton* ButtonOk() const;
    QPushButton* ButtonAnnulla() const;

    QString SortErrorText() const { return m_sortError; }
    void SetSortErrorText(const QString& Text) { m_sortError = Text; }
    TRefSortType SortOrder() const { return m_sortType; }
    void SetSortOrder(TRefSortType Value) { m_sortType = Value; }

    // Adds field i ("Edit" and i) with its label "<Label> <i + 1>" to the box, at the place of
    // breakpoint i, and chains it after the previous field.
    TNumericEdit* AddField(int i, const QString& Label);
    int FieldCount() const { return int(m_fields.size()); }
    TNumericEdit* Field(int i) const { return m_fields.value(i); }

    // The order check run before an OK closing; true when the dialog may close. On an error
    // the message box shows and the focus goes to the first field of the failing pair.
    bool FormCloseQuery();
    void done(int Result) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<Ui::FormRiferimenti> m_ui;
    QString m_sortError;
    TRefSortType m_sortType = stNone;
    QList<TNumericEdit*> m_fields;
    int m_fieldLeft;
    // Widens the box and the dialog when the column of fields needs more room than designed.
    void FitBox();
};
