/*
 * Puts off creating its widgets until they are needed: showing the page, searching, or asking for
 * the model or table all go through Build, which works only once. A translator may arrive before
 * that; ApplyTexts then just stores it, and Build applies it at its end. From then on the search
 * field hides rows in the view without touching the model, typed values go through the model, and
 * a refused one comes back as a signal that fills the label below the table.
 */
#include "AllParametersPage.h"
#include "TextContrast.h"

#include "ProgramTexts.h"
#include "AllParametersModel.h"
#include "QorCheckBox.h"
#include "QorNumber.h"
#include "SoftwareConfigFields.h"
#include "Translator.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>

TAllParametersPage::TAllParametersPage(TSerialDataModule* DataModule, QWidget* Parent)
    : QWidget(Parent), m_dm(DataModule)
{
    setObjectName(QStringLiteral("TabSheetAllParameters"));
}

TAllParametersModel* TAllParametersPage::Model()
{
    Build();
    return m_model;
}

QTableView* TAllParametersPage::Table()
{
    Build();
    return m_table;
}

void TAllParametersPage::showEvent(QShowEvent* e)
{
    // Built before the base class handles the event, so the page has its contents when it first
    // appears.
    Build();
    QWidget::showEvent(e);
}

void TAllParametersPage::Build()
{
    // The model pointer doubles as the mark that everything is built. A second run would create
    // another layout on a widget that already has one.
    if (m_model)
        return;
    auto* layout = new QVBoxLayout(this);

    auto* searchRow = new QHBoxLayout;
    m_searchLabel = new QLabel(this);
    m_searchLabel->setObjectName(QStringLiteral("LabelSearch"));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("EditSearch"));
    m_search->setClearButtonEnabled(true);
    // A mnemonic in the label's text moves the focus to the search field.
    m_searchLabel->setBuddy(m_search);
    searchRow->addWidget(m_searchLabel);
    searchRow->addWidget(m_search, 1);
    layout->addLayout(searchRow);

    m_model = new TAllParametersModel(m_dm, this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("GridAllParameters"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Enter is not among these triggers; eventFilter starts the editor for it.
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    m_table->verticalHeader()->setVisible(false);
    // Tab moves on to the next control, not through every cell; the arrows walk the cells.
    m_table->setTabKeyNavigation(false);
    m_table->installEventFilter(this);
    m_table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_table, 1);
    // Needs the model already set on the table, because each group of check boxes is attached to a
    // model index.
    AddFlagBits();
    m_table->resizeColumnsToContents();
    // Titles of another language may be wider than the values under them.
    connect(m_model, &QAbstractItemModel::headerDataChanged, m_table, &QTableView::resizeColumnsToContents);

    m_refused = new QLabel(this);
    m_refused->setObjectName(QStringLiteral("LabelRefused"));
    m_refused->setStyleSheet(QStringLiteral("font-weight: bold;"));
    QPalette refused = m_refused->palette();
    // The dark red is passed through ReadableOn together with the window's background, since the
    // palette may be a dark one.
    refused.setColor(QPalette::WindowText, ReadableOn(QColor(0xb0, 0x00, 0x00), refused.color(QPalette::Window)));
    m_refused->setPalette(refused);
    layout->addWidget(m_refused);
    m_unmatched = new QLabel(this);
    m_unmatched->setObjectName(QStringLiteral("LabelUnmatched"));
    m_unmatched->setWordWrap(true);
    layout->addWidget(m_unmatched);

    connect(m_search, &QLineEdit::textChanged, this, &TAllParametersPage::Search);
    connect(m_model, &TAllParametersModel::Refused, this, [this](const QString& Parameter, const QString& Text) {
        m_refused->setText(LiveText(m_translator, ltOutsideLimits)
                           + QStringLiteral(": ") + Parameter + QStringLiteral(" = ") + Text);
        // The accessible name is set apart from the text, so it has to be renewed with each
        // refusal.
        m_refused->setAccessibleName(m_refused->text());
    });
    connect(m_model, &TAllParametersModel::dataChanged, this, [this] { m_table->viewport()->update(); });
    // Uses the translator stored by an earlier ApplyTexts, or null when none has come yet.
    ShowTexts();
}

void TAllParametersPage::AddFlagBits()
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        TQorNumber* p = m_model->Parameter(row);
        if (!TAllParametersModel::IsFlagByte(p))
            continue;
        // One container per flag byte, because a cell can hold only a single index widget. The
        // table takes ownership of it.
        auto* bits = new QWidget(m_table);
        auto* row_layout = new QHBoxLayout(bits);
        row_layout->setContentsMargins(2, 0, 2, 0);
        for (int bit = 0; bit < 8; ++bit) {
            const int mask = 1 << bit;
            // Bits outside the parameter's data mask get no box. A mask of 5 (binary 101) gives
            // boxes 0 and 2, which keep their true bit numbers.
            if (!(p->DataMask() & mask))
                continue;
            auto* box = new TQorCheckBox(bits);
            box->setObjectName(p->Name() + QStringLiteral("_Bit") + QString::number(bit));
            box->setText(QString::number(bit));
            box->setAccessibleName(p->Name() + QStringLiteral(" bit ") + QString::number(bit));
            // Each box stands for one bit of the shared byte: for bit 3 the condition value and
            // the checked value are both 8, the unchecked value 0. These are set before
            // SetupCheckedState, which takes the first tick from the current value.
            box->SetCheckCondition(ccMaskedBit);
            box->SetConditionValue(mask);
            box->SetCheckedValue(mask);
            box->SetUncheckedValue(0);
            box->SetNumber(p);
            box->SetupCheckedState(p->ConvertValueToUser(p->RawValue()));
            row_layout->addWidget(box);
        }
        // Keeps the boxes together at the left when the column is wider than they need.
        row_layout->addStretch(1);
        m_table->setIndexWidget(m_model->index(row, TAllParametersModel::colBits), bits);
    }
}

void TAllParametersPage::Search(const QString& Text)
{
    // A search may come before the page was ever shown.
    Build();
    // Spaces around the text are ignored, so a text of spaces alone shows every row again.
    const QString t = Text.trimmed();
    for (int row = 0; row < m_model->rowCount(); ++row)
        m_table->setRowHidden(row, !m_model->Matches(row, t));
}

void TAllParametersPage::ApplyTexts(TTranslator* Translator)
{
    m_translator = Translator;
    // Before the build there are no labels to fill; the stored translator is enough.
    if (Built())
        ShowTexts();
}

void TAllParametersPage::ShowTexts()
{
    TTranslator* Translator = m_translator;
    m_model->SetTranslator(Translator);
    m_searchLabel->setText(LiveText(Translator, ltSearch));
    m_search->setAccessibleName(m_searchLabel->text());
    m_table->setAccessibleName(LiveText(Translator, ltAllParameters));
    // Joins the captions with semicolons. Without a translator the caption numbers themselves are
    // listed, such as "12; 15".
    auto captions = [Translator](const QList<int>& Indexes) {
        QStringList texts;
        for (int caption : Indexes)
            texts << (Translator ? Translator->GetString(caption) : QString::number(caption));
        return texts.join(QStringLiteral("; "));
    };
    // Two lines in one label: the unknown options first, then the settings without a field.
    m_unmatched->setText(
        LiveText(Translator, ltUnknownOptions) + QLatin1Char(' ')
        + captions(UnknownOptionCaptions()) + QLatin1Char('\n')
        + LiveText(Translator, ltSettingsWithoutField)
        + QLatin1Char(' ') + captions(UnmatchedSettingCaptions()));
    m_unmatched->setAccessibleName(m_unmatched->text());
}

bool TAllParametersPage::eventFilter(QObject* Watched, QEvent* e)
{
    if (Watched == m_table && e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // With a modifier held, the key goes its normal way.
        if (enter && key->modifiers() == Qt::NoModifier) {
            const QModelIndex current = m_table->currentIndex();
            if (current.isValid() && (current.flags() & Qt::ItemIsEditable))
                m_table->edit(current);
            // Swallowed even when the current cell can't be edited; otherwise Enter there would
            // still reach the window's default button.
            return true;
        }
    }
    return QWidget::eventFilter(Watched, e);
}
