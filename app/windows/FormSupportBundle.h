#pragma once
// Help > Save support bundle...: says what the bundle holds, lets the installer add files of
// their own choice (nothing else of the customer's goes in), and asks where to save it.
#include <QDialog>
#include <QStringList>
#include <memory>

namespace Ui { class FormSupportBundle; }
class TTranslator;

class TFormSupportBundle : public QDialog
{
    Q_OBJECT
public:
    explicit TFormSupportBundle(TTranslator* Translator, QWidget* Parent = nullptr);
    ~TFormSupportBundle() override;

    QStringList AddedFiles() const { return m_added; }
    void AddFiles(const QStringList& Files);
    QString ContentsText() const;

private:
    std::unique_ptr<Ui::FormSupportBundle> ui;
    QStringList m_added;
};
