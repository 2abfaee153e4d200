#pragma once
// The menu page's news (what became of the backup of the unit, a change the workshop's
// records could not take): whole sentences across the page below its entries, one under the
// other, where a sentence and its reason have room at every screen size; a text longer than
// that room scrolls there, and is never cut.

#include <QScrollArea>

class QLabel;

class TNewsPanel : public QScrollArea
{
    Q_OBJECT
public:
    explicit TNewsPanel(QWidget* Parent);

    QLabel* Backup() const { return m_backup; }
    QLabel* Records() const { return m_records; }

private:
    QLabel* m_backup;
    QLabel* m_records;
};
