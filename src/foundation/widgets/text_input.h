#pragma once
// The house text box every window uses: a line edit with a maximum length, an entry kind (whole
// number, decimal number, date), a largest value, a password character, and the three events
// the windows handle:
//   Change()                 after each change of the text (also when the program sets it)
//   Touche_pressee(int& code) before a typed key reaches the box, with its character code
//                            (keys.h): set it to 0 to refuse the key, or to another code to type
//                            that character instead (e.g. the upper-case letter)
//   Focus_perdu()            when the box loses the focus
// In a control array the window gives each box its index (Fixe_indice) and its name
// `TXT_x_<index>` (window_helpers.h); handlers read the index from the box they are connected to.
//
//   auto* TXT_motpasse = new Zone_saisie(this, "TXT_motpasse");
//   TXT_motpasse->Fixe_longueur_max(8);
//   TXT_motpasse->Fixe_caractere_mot_de_passe('*');
//   connect(TXT_motpasse, &Zone_saisie::Touche_pressee, this, [](int& code) { ... code = 0; });
#include <QLineEdit>

namespace foundation {

enum class Format_saisie { Libre = 0, Entier = 1, Decimal = 2, Date = 3 };

// Whether a box of that kind (and largest value, 0: none) may hold this text. Entier: digits
// only; Decimal: an optional leading minus, digits and one point; Date: digits and at most two
// "/"; Libre: anything.
bool Texte_accepte(const QString& texte, Format_saisie format, double valeur_max);

class Zone_saisie : public QLineEdit {
    Q_OBJECT
public:
    explicit Zone_saisie(QWidget* parent = nullptr, const QString& nom = QString());

    QString Texte() const { return text(); }
    void Fixe_texte(const QString& texte) { setText(texte); }

    int Longueur_max() const { return longueur_max; }
    void Fixe_longueur_max(int n);  // 0: no limit
    Format_saisie Format() const { return format; }
    void Fixe_format(Format_saisie f) { format = f; }
    double Valeur_max() const { return valeur_max; }
    void Fixe_valeur_max(double v) { valeur_max = v; }  // 0: none
    QChar Caractere_mot_de_passe() const { return mot_de_passe; }
    void Fixe_caractere_mot_de_passe(QChar c);  // null: the text shows
    void Fixe_bordure(bool avec) { setFrame(avec); }
    int Indice() const { return indice; }
    void Fixe_indice(int i) { indice = i; }
    // The whole text selected each time the box takes the focus, by a click too (unless the click
    // drags a selection of its own): a value typed then replaces the one the box holds, which a
    // full box would otherwise refuse key by key.
    void Fixe_selection_a_l_entree(bool oui) { selection_a_l_entree = oui; }

    // Types one character as a key press would (the window's handler first, then the filters).
    // Gives false when the key was refused.
    bool Tape(int code);

    // Whether the box lets its text become `candidat`, whichever way the text arrives (typed,
    // pasted by key or menu, dropped, deleted, undone): it must keep the length and the format,
    // or shorten a text that already broke them. The program's own texts are kept whole.
    bool Accepte_changement(const QString& candidat) const;

Q_SIGNALS:
    void Change();
    void Touche_pressee(int& code);
    void Focus_perdu();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool Applique(int code);
    bool Insere(const QString& ajout);
    bool Respecte_filtres(const QString& texte) const;

    int longueur_max = 0;
    Format_saisie format = Format_saisie::Libre;
    double valeur_max = 0;
    QChar mot_de_passe;
    int indice = -1;
    bool selection_a_l_entree = false;
    bool selection_au_relachement = false;  // the click that gave the focus selects at its release
    QString texte_precedent;                // the text before the change being judged
};

}  // namespace foundation
