#pragma once
// The comparison shown before a file is loaded into a connected unit: one row per parameter
// whose value would change (caption, value in the unit, value in the file, unit of measure),
// "No differences" when none. Load goes on only with the load button; Cancel writes nothing.

#include "ConfigurationDiff.h"

#include <QDialog>
#include <memory>

namespace Ui { class FormCompare; }
class TTranslator;

class TFormCompare : public QDialog
{
    Q_OBJECT
public:
    TFormCompare(const TConfigurationDiff& Diff, TTranslator* Translator, QWidget* Parent = nullptr);
    ~TFormCompare() override;

    // For another choice than a load: the summary line, the second column's header (whose
    // values the rows' Second are) and the two buttons' texts.
    void SetChoice(const QString& Summary, const QString& SecondColumn, const QString& Accept, const QString& Reject);

    int RowCount() const;
    QString Cell(int Row, int Column) const;
    QString SummaryText() const;

private:
    std::unique_ptr<Ui::FormCompare> ui;
};
