#pragma once
// Every top-level window and dialog of the program, made as the program makes it, with its
// texts in the current language of the data module's translator. A new window is one more
// entry in WindowCatalogue().

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TSerialDataModule;

struct TWindowEntry
{
    const char* Name;
    // Makes the window, not shown yet; Owner is the program's main window.
    std::function<std::unique_ptr<QWidget>(TSerialDataModule& DataModule, QWidget* Owner)> Make;
};

const std::vector<TWindowEntry>& WindowCatalogue();
