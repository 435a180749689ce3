#pragma once
// A message box with the program's own buttons and a clickable link: `FRM_message`, shown by
// Message_personnalise.
#include <QDialog>
#include <QList>
#include <QString>

#include "foundation/widgets/message_layout.h"

class QLabel;
class QPushButton;

namespace foundation {

class FRM_message : public QDialog {
    Q_OBJECT
public:
    explicit FRM_message(QWidget* parent = nullptr);

    // Lays the window out for one question (caption kept when `titre` is empty; no link when
    // `lien` is empty).
    void Prepare(const QString& message, int style, const QString& titre, const QString& lien);
    // The caption of the button pressed.
    QString Tag() const { return tag; }

    QList<QPushButton*> Boutons() const { return BUT_command; }

protected:
    void reject() override;  // no close button, no Escape: only the buttons close it
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    QPushButton* Bouton(int indice);
    void Ouvre_le_lien();

    QList<QPushButton*> BUT_command;
    QLabel* PIC_message;
    QLabel* ZLB_message;
    QLabel* ZLB_lien;
    QString tag;
};

// Shows `message` with the buttons of `style` and gives the answer: 6 "Oui", 7 "Non",
// 2 "Abandon", 0 "OK".
int Message_personnalise(const QString& message, int style = style_ok, const QString& titre = QString(),
                         const QString& lien = QString());

}  // namespace foundation
