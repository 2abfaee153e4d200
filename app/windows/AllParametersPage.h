#pragma once
// The all-parameters tab: a search field, the table of every configuration parameter (edited
// in place), the bits of every flag byte as check boxes named by bit number, and the software
// settings that have no field of their own.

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

    TAllParametersModel* Model() const { return m_model; }
    QTableView* Table() const { return m_table; }

private:
    void AddFlagBits();

    TAllParametersModel* m_model = nullptr;
    QTableView* m_table = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_searchLabel = nullptr;
    QLabel* m_refused = nullptr;
    QLabel* m_unmatched = nullptr;
    TTranslator* m_translator = nullptr;
};
