/*
 * Builds one tab of value edits for each group in the SoftwareFields() table, and a last tab for
 * the full parameter list. Each edit is bound to a number of the data module, which holds the
 * values; the window keeps no copy. The constructor creates the controls without captions, and
 * ApplyTexts fills them in, there and again at each showing. m_fields runs parallel to
 * SoftwareFields(), so one index serves both.
 */
#include "FormSoftConfig.h"

#include "WindowKeys.h"

#include "ProgramTexts.h"
#include "ScreenScaling.h"
#include "AllParametersPage.h"
#include "ChildLabel.h"
#include "LimitHint.h"
#include "Messages.h"
#include "QorNumber.h"
#include "SerialDataModule.h"
#include "SoftwareConfigFields.h"
#include "Translator.h"
#include "ValueEditEx.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Design geometry of a field tab: captions from the left edge, fields in one column.
constexpr int kFieldLeft = 470;
constexpr int kFieldWidth = 96;
constexpr int kFieldHeight = 26;
constexpr int kCaptionSpacing = 450;
constexpr int kFirstRow = 20;
constexpr int kRowHeight = 34;

// Indexed by TSoftwareTab, so the names must keep the order of that enumeration.
const char* const kTabNames[stSoftwareTabCount] = {"TabSheetPower", "TabSheetOthers", "TabSheetIdle",
                                                   "TabSheetCruise"};

} // namespace

TFormSoftConfig::TFormSoftConfig(TSerialDataModule* DataModule, QWidget* Parent)
    : QDialog(Parent), m_dm(DataModule)
{
    setObjectName(QStringLiteral("FormSoftConfig"));
    AddCloseKeys(this, [this] { reject(); });
    auto* layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControlSoft"));
    layout->addWidget(m_pages, 1);
    // The hint must exist before BuildFieldTabs, which attaches every edit to it.
    m_hint = new TLimitHint(this);
    // The field tabs go in before the parameter page, so that their tab indexes equal their
    // TSoftwareTab values; ApplyTexts relies on this.
    BuildFieldTabs();
    m_all = new TAllParametersPage(m_dm, m_pages);
    m_pages->addTab(m_all, QString());

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    // ApplyTexts finds the button by this name.
    close->setObjectName(QStringLiteral("ButtonClose"));
    // Close has the reject role in a button box, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Needs the tabs, the fields, the parameter page and the button all in place.
    ApplyTexts();
    FitOnScreen(this, QSize(800, 520));
}

void TFormSoftConfig::BuildFieldTabs()
{
    QWidget* tabs[stSoftwareTabCount] = {};
    int rows[stSoftwareTabCount] = {};
    for (int t = 0; t < stSoftwareTabCount; ++t) {
        tabs[t] = new QWidget(m_pages);
        tabs[t]->setObjectName(QLatin1String(kTabNames[t]));
        m_pages->addTab(tabs[t], QString());
    }
    for (const TSoftwareField& f : SoftwareFields()) {
        auto* edit = new TValueEditEx(tabs[f.Tab]);
        edit->setObjectName(QLatin1String(f.ObjectName));
        // Each tab counts its own rows: the third field of a tab lies at 20 + 2 * 34 = 88, and 8
        // pixels stay free between two fields.
        edit->setGeometry(kFieldLeft, kFirstRow + rows[f.Tab]++ * kRowHeight, kFieldWidth, kFieldHeight);
        edit->EditLabel()->SetLabelSpacing(kCaptionSpacing);
        edit->SetNumber(m_dm->Number(QLatin1String(f.Item)));
        m_hint->Attach(edit);
        m_fields << edit;
    }
    // Up and Down run along each tab's column of fields.
    for (int i = 0; i < m_fields.size(); ++i) {
        // Only direct neighbours in the table are linked, so the fields of one tab must stand
        // together there. The first and last field of a tab get no link beyond it.
        const TSoftwareTab tab = SoftwareFields()[i].Tab;
        if (i + 1 < m_fields.size() && SoftwareFields()[i + 1].Tab == tab)
            m_fields[i]->SetNextControl(m_fields[i + 1]);
        if (i > 0 && SoftwareFields()[i - 1].Tab == tab)
            m_fields[i]->SetPrevControl(m_fields[i - 1]);
    }
}

void TFormSoftConfig::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    FitTabCaptions();
}

void TFormSoftConfig::FitTabCaptions()
{
    QTabBar* bar = m_pages->tabBar();
    // The width is passed as a function because it depends on the font, which the fitting changes.
    ShrinkFontToFit(bar, m_pages->width() - 4, [bar] { return bar->sizeHint().width(); });
}

void TFormSoftConfig::ApplyTexts()
{
    // The translator is used unchecked from here on, so the data module must have one.
    TTranslator* t = m_dm->Translator();
    setWindowTitle(t->GetString(tiSoftwareConfiguration));
    for (int tab = 0; tab < stSoftwareTabCount; ++tab)
        m_pages->setTabText(tab, t->GetString(SoftwareTabTitle(TSoftwareTab(tab))));
    m_pages->setTabText(m_pages->indexOf(m_all), LiveText(t, ltAllParameters));
    // Follows the new captions, since their length decides the font size.
    FitTabCaptions();
    for (int i = 0; i < m_fields.size(); ++i) {
        const QString caption = t->GetString(SoftwareFields()[i].Caption);
        m_fields[i]->EditLabel()->SetCaption(caption);
        m_fields[i]->setAccessibleName(caption);
    }
    if (auto* close = findChild<QPushButton*>(QStringLiteral("ButtonClose"))) {
        close->setText(LiveText(t, ltClose));
        close->setAccessibleName(close->text());
    }
    m_all->ApplyTexts(t);
}

void TFormSoftConfig::showEvent(QShowEvent* e)
{
    // The language may have changed while the window was closed. The values are shown as
    // memory holds them: the data module keeps it equal to the unit (read at connect, every
    // change written through), so opening the window waits on no exchange with the unit.
    ApplyTexts();
    // Each edit is told that its number changed, which makes it take up the present value; an edit
    // without a number is skipped.
    for (TValueEditEx* f : m_fields)
        if (TQorNumber* n = f->Value())
            Perform(f, WM_DATACHANGED, n->AsWParam(), 0);
    QDialog::showEvent(e);
}

void TFormSoftConfig::keyPressEvent(QKeyEvent* e)
{
    const int count = m_pages->count();
    if (e->key() == Qt::Key_PageDown) {
        // Both keys wrap around. With five tabs, Page Down on index 4 gives 5 % 5 = 0, and Page Up
        // on index 0 gives 4 % 5 = 4. Adding the count first avoids a negative remainder.
        m_pages->setCurrentIndex((m_pages->currentIndex() + 1) % count);
        return;
    }
    if (e->key() == Qt::Key_PageUp) {
        m_pages->setCurrentIndex((m_pages->currentIndex() + count - 1) % count);
        return;
    }
    QDialog::keyPressEvent(e);
}
