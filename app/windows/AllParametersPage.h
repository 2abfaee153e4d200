#pragma once
// The all-parameters tab: a search field, the table of every configuration parameter (edited
// in place), the bits of every flag byte as check boxes named by bit number, and the software
// settings that have no field of their own.
//
// The table and its check boxes are built once, when the tab is first shown (or first asked
// for), so a window that holds the tab opens without them.

#include <QWidget>

class QLabel;
class QLineEdit;
class QTableView;
class TAllParametersModel;
class TSerialDataModule;
class TTranslator;

class TAllParametersPage : public QWidget
{
    Q_OBJECT
public:
    TAllParametersPage(TSerialDataModule* DataModule, QWidget* Parent = nullptr);

    void ApplyTexts(TTranslator* Translator);
    // Shows only the rows whose name or file key holds Text.
    void Search(const QString& Text);

    bool Built() const { return m_model != nullptr; }
    TAllParametersModel* Model();
    QTableView* Table();

protected:
    void showEvent(QShowEvent* e) override;
    // Enter on the table (an open editor has the keys itself) edits the current value instead
    // of reaching the window's button.
    bool eventFilter(QObject* Watched, QEvent* e) override;

private:
    void Build();
    void AddFlagBits();
    void ShowTexts();

    TSerialDataModule* m_dm;
    TAllParametersModel* m_model = nullptr;
    QTableView* m_table = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_searchLabel = nullptr;
    QLabel* m_refused = nullptr;
    QLabel* m_unmatched = nullptr;
    TTranslator* m_translator = nullptr;
};
