// The job sheet's groups follow the windows: each page of the configuration window lists the
// items its bound controls show, each once, in their order.

#include "ConfigWindowFixture.h"
#include "ParameterGroups.h"

#include <QTabWidget>

TEST_F(ConfigWindowFixture, JobSheetPagesAreTheConfigurationWindowsPages)
{
    auto* pages = Find<QTabWidget>("PageControl");
    ASSERT_TRUE(pages);
    const QList<TConfigPage>& sheet = ConfigWindowPages();
    ASSERT_EQ(sheet.size(), 3);
    for (int p = 0; p < sheet.size(); ++p) {
        QWidget* page = form->findChild<QWidget*>(QStringLiteral("TabSheet%1").arg(p + 1));
        ASSERT_TRUE(page);
        QStringList onWindow;
        for (QWidget* w : page->findChildren<QWidget*>())
            if (const QString item = w->property("Item").toString(); !item.isEmpty() && !onWindow.contains(item))
                onWindow << item; // a flag byte's check boxes name it once
        QStringList onSheet;
        for (const char* item : sheet[p].Items)
            onSheet << QString::fromLatin1(item);
        EXPECT_EQ(onSheet, onWindow) << "page " << p + 1;
        EXPECT_EQ(pages->tabText(pages->indexOf(page)), dm->Translator()->GetString(sheet[p].Title, QString(), 0));
    }
}
