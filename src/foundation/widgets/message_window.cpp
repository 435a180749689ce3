/*
 * Shows a modal message and turns the button pressed into an answer number. Message_personnalise
 * builds the window, has Prepare fill and size it, then waits in exec(). A click stores the
 * button's caption in tag and hides the window, and that caption is what gives the answer.
 */
#include "foundation/widgets/message_window.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include "foundation/startup/system_services.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/grid_model.h"  // twips
#include "foundation/widgets/window_helpers.h"
#include "platform/system/pause.h"
#include "platform/ui/messages.h"

namespace foundation {

namespace {
constexpr int hauteur_bouton = 375;
constexpr int haut_message = 240;
}  // namespace

FRM_message::FRM_message(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_message"));
    setWindowTitle(QStringLiteral("Message"));
    // Customised hints with only a title leave out the close button, in keeping with reject()
    // below.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    PIC_message = new QLabel(this);
    PIC_message->setObjectName(QStringLiteral("PIC_message"));
    PIC_message->hide();
    ZLB_message = new QLabel(this);
    ZLB_message->setObjectName(QStringLiteral("ZLB_message"));
    ZLB_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ZLB_lien = new QLabel(this);
    ZLB_lien->setObjectName(QStringLiteral("ZLB_lien"));
    QFont police_lien = ZLB_lien->font();
    police_lien.setBold(true);
    police_lien.setUnderline(true);
    ZLB_lien->setFont(police_lien);
    QPalette bleu = ZLB_lien->palette();
    bleu.setColor(QPalette::WindowText, Qt::blue);
    ZLB_lien->setPalette(bleu);
    ZLB_lien->setCursor(Qt::PointingHandCursor);
    ZLB_lien->installEventFilter(this);
    ZLB_lien->hide();
    // Prepare makes the first button the default whatever the style, so one must exist from the
    // start.
    Bouton(0);
    Ajoute_titre_forme(this);
    Garde_centree(this);
}

QPushButton* FRM_message::Bouton(int indice) {
    // Buttons are made on demand and kept in order, so asking for index 2 also makes 0 and 1 if
    // needed.
    while (BUT_command.size() <= indice) {
        auto* b = Cree_bouton(this, Nom_element(QStringLiteral("BUT_command"), int(BUT_command.size())), QString());
        connect(b, &QPushButton::clicked, this, [this, b] {
            // The caption is read at the click, not at creation, when it is still empty.
            tag = b->text();
            accept();  // hides: control goes back to Message_personnalise
        });
        BUT_command << b;
    }
    return BUT_command[indice];
}

void FRM_message::Prepare(const QString& texte, int style, const QString& titre, const QString& lien) {
    QString message = texte;
    // The pairs go first; the other order would turn each one into two line breaks.
    message.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!titre.isEmpty()) setWindowTitle(titre);
    ZLB_lien->setVisible(!lien.isEmpty());
    ZLB_lien->setText(lien);
    ZLB_message->setText(message);

    const QStringList legendes = Legendes_message(style);

    // Widths in twips, as the window was designed.
    const QFontMetrics mesure(PIC_message->font());
    int largeur_texte = 0;
    // The widest line sets the text's width; the height below counts one line more than there are
    // breaks.
    for (const QString& ligne : message.split(QLatin1Char('\n')))
        largeur_texte = std::max(largeur_texte, Pixels_en_twips(mesure.horizontalAdvance(ligne)));
    const int hauteur_texte = Pixels_en_twips(mesure.lineSpacing() * int(message.count(QLatin1Char('\n')) + 1));
    const int nombre = int(legendes.size());
    const Disposition_message disposition = Calcule_disposition_message(largeur_texte, nombre);
    const int largeur = disposition.largeur;
    const int gauche_message = disposition.gauche_texte;
    ZLB_message->setGeometry(Twips_en_pixels(gauche_message), Twips_en_pixels(haut_message),
                             Twips_en_pixels(largeur_texte) + 2, Twips_en_pixels(hauteur_texte) + 2);
    PIC_message->setGeometry(ZLB_message->geometry());
    // From here y is the top of the next element in twips, moved down past the link when there is
    // one.
    int y = haut_message + hauteur_texte + 120;
    if (!lien.isEmpty()) {
        // The label takes its final size first, since centring uses its width.
        ZLB_lien->adjustSize();
        ZLB_lien->move((Twips_en_pixels(largeur) - ZLB_lien->width()) / 2, Twips_en_pixels(y));
        y += Pixels_en_twips(ZLB_lien->height()) + 120;
    }

    const int w = largeur_bouton_message;
    const QList<int>& gauches = disposition.gauches_boutons;
    // Hides buttons left from an earlier call with more captions; the next loop makes those still
    // wanting.
    for (int i = 0; i < int(BUT_command.size()); ++i) BUT_command[i]->setVisible(i < nombre);
    for (int i = 0; i < nombre; ++i) {
        QPushButton* b = Bouton(i);
        b->setText(legendes[i]);
        b->setGeometry(Twips_en_pixels(gauches[i]), Twips_en_pixels(y), Twips_en_pixels(w),
                       Twips_en_pixels(hauteur_bouton));
        b->show();
    }
    BUT_command[0]->setDefault(true);
    setFixedSize(Twips_en_pixels(largeur), Twips_en_pixels(y + hauteur_bouton + 240));
}

// QDialog brings Escape here. Doing nothing keeps the window open until a button is chosen.
void FRM_message::reject() {}

bool FRM_message::eventFilter(QObject* objet, QEvent* e) {
    if (objet == ZLB_lien && e->type() == QEvent::MouseButtonRelease) {
        Ouvre_le_lien();
        // The release is consumed here and does not reach the label.
        return true;
    }
    return QDialog::eventFilter(objet, e);
}

void FRM_message::Ouvre_le_lien() {
    Sablier sablier;
    Ouvre_lien(ZLB_lien->text());
    platform::Attente(5000);
}

int Message_personnalise(const QString& message, int style, const QString& titre, const QString& lien) {
    FRM_message fenetre(platform::Parent_des_messages());
    fenetre.Prepare(message, style, titre, lien);
    fenetre.exec();
    // accept() only hid the window, so its tag can still be read.
    const QString legende = fenetre.Tag();
    // These texts must match the captions of Legendes_message: one changed there alone would be
    // answered as OK.
    if (legende == QLatin1String("Oui")) return reponse_oui;
    if (legende == QLatin1String("Non")) return reponse_non;
    if (legende == QLatin1String("Abandon")) return reponse_abandon;
    return reponse_ok;
}

}  // namespace foundation
