#include "NewsPanel.h"

#include "DesignFont.h"

#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QLabel* MakeNews(QWidget* Parent, const char* Name)
{
    auto* label = new QLabel(Parent);
    label->setObjectName(QLatin1String(Name));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

} // namespace

TNewsPanel::TNewsPanel(QWidget* Parent) : QScrollArea(Parent)
{
    setObjectName(QStringLiteral("ScrollNews"));
    setAccessibleName(QStringLiteral("News"));
    // Part of the page: its ground, no frame, and never the keys' target (the arrows move
    // through the menu entries).
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    auto* contents = new QWidget;
    contents->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(contents);
    column->setContentsMargins(0, 0, 0, 0);
    m_backup = MakeNews(contents, "StatusPanelBackup");
    m_records = MakeNews(contents, "StatusPanelRecords");
    column->addWidget(m_backup);
    column->addWidget(m_records);
    column->addStretch(1);
    setWidget(contents);
    // Once the page holds them: setWidget measures its widget at once, and the font is wanted
    // only in the size the window is scaled to.
    for (QLabel* news : {m_backup, m_records})
        news->setFont(DesignFont("Arial", 12, true));
    verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
}
