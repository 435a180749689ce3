#include "foundation/widgets/text_input.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QValidator>

#include "foundation/widgets/keys.h"

namespace foundation {

namespace {

// Shows the box's own password character instead of the style's bullet.
class Style_mot_de_passe : public QProxyStyle {
public:
    explicit Style_mot_de_passe(QChar c) : caractere(c) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* retour) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return caractere.unicode();
        if (hint == SH_LineEdit_PasswordMaskDelay) return 0;
        return QProxyStyle::styleHint(hint, option, widget, retour);
    }

private:
    QChar caractere;
};

// Every change of the box's text passes here before it is kept: the line edit gives the text
// back as it was when the answer is Invalid. Key presses are judged earlier too (Insere), where a
// refused key beeps.
class Filtre_saisie : public QValidator {
public:
    explicit Filtre_saisie(Zone_saisie* zone) : QValidator(zone), zone(zone) {}
    State validate(QString& texte, int&) const override {
        return zone->Accepte_changement(texte) ? Acceptable : Invalid;
    }

private:
    Zone_saisie* zone;
};

}  // namespace

bool Texte_accepte(const QString& texte, Format_saisie format, double valeur_max) {
    switch (format) {
        case Format_saisie::Libre: return true;
        case Format_saisie::Entier: {
            static const QRegularExpression entier(QStringLiteral("^[0-9]*$"));
            if (!entier.match(texte).hasMatch()) return false;
            break;
        }
        case Format_saisie::Decimal: {
            static const QRegularExpression decimal(QStringLiteral("^-?[0-9]*(\\.[0-9]*)?$"));
            if (!decimal.match(texte).hasMatch()) return false;
            break;
        }
        case Format_saisie::Date: {
            static const QRegularExpression date(QStringLiteral("^[0-9/]*$"));
            return date.match(texte).hasMatch() && texte.count(QLatin1Char('/')) <= 2;
        }
    }
    if (valeur_max > 0) {
        bool ok = false;
        const double v = texte.toDouble(&ok);
        if (ok && v > valeur_max) return false;
    }
    return true;
}

Zone_saisie::Zone_saisie(QWidget* parent, const QString& nom) : QLineEdit(parent) {
    if (!nom.isEmpty()) setObjectName(nom);
    setValidator(new Filtre_saisie(this));
    connect(this, &QLineEdit::textChanged, this, [this](const QString& texte) {
        texte_precedent = texte;
        Q_EMIT Change();
    });
}

bool Zone_saisie::Respecte_filtres(const QString& texte) const {
    return (longueur_max == 0 || texte.size() <= longueur_max) && Texte_accepte(texte, format, valeur_max);
}

bool Zone_saisie::Accepte_changement(const QString& candidat) const {
    // The line edit empties its undo history when the program sets the text (setText), and
    // records every change the user makes before it is judged: no undo step means the program's
    // text, or the user's undo back to it.
    if (!isUndoAvailable()) return true;
    if (Respecte_filtres(candidat)) return true;
    return !Respecte_filtres(texte_precedent) && candidat.size() < texte_precedent.size();
}

// The limit holds for what the user types; a longer text set by the program is kept whole, so that
// a stored value is never cut by showing it.
void Zone_saisie::Fixe_longueur_max(int n) { longueur_max = std::max(n, 0); }

void Zone_saisie::Fixe_caractere_mot_de_passe(QChar c) {
    mot_de_passe = c;
    if (c.isNull()) {
        setEchoMode(QLineEdit::Normal);
        return;
    }
    auto* style = new Style_mot_de_passe(c);
    style->setParent(this);
    setStyle(style);
    setEchoMode(QLineEdit::Password);
}

// The text the box would hold with `ajout` typed over its selection, when the filters let it.
bool Zone_saisie::Insere(const QString& ajout) {
    QString resultat = text();
    int position = cursorPosition();
    if (hasSelectedText()) {
        position = selectionStart();
        resultat.remove(position, selectedText().size());
    }
    resultat.insert(position, ajout);
    if ((longueur_max > 0 && resultat.size() > longueur_max) || !Texte_accepte(resultat, format, valeur_max)) {
        QApplication::beep();
        return false;
    }
    insert(ajout);
    return true;
}

bool Zone_saisie::Tape(int code) {
    Q_EMIT Touche_pressee(code);
    return Applique(code);
}

bool Zone_saisie::Applique(int code) {
    if (code == 0) return false;
    switch (code) {
        case touche_retour_arriere: backspace(); return true;
        case touche_entree:
        case touche_echap:
        case touche_tabulation: return true;
        case 1:  // Ctrl+A
            selectAll();
            return true;
        case 3: copy(); return true;
        case 24:
            if (echoMode() == QLineEdit::Normal) cut();
            return true;
        case 26: undo(); return true;
        case 22: {  // Ctrl+V: pasted text goes through the same filters
            const QClipboard* presse_papier = QGuiApplication::clipboard();
            QString texte = presse_papier ? presse_papier->text() : QString();
            texte.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            return texte.isEmpty() || Insere(texte);
        }
        default: break;
    }
    if (code < 32) return false;
    QChar caractere(code);
    if (format == Format_saisie::Decimal && caractere == QLatin1Char(',')) caractere = QLatin1Char('.');
    return Insere(QString(caractere));
}

void Zone_saisie::keyPressEvent(QKeyEvent* e) {
    const int code = Code_caractere(*e);
    if (code == 0 || code == touche_tabulation) {
        QLineEdit::keyPressEvent(e);  // arrows, Delete, Home, End... and the focus chain
        return;
    }
    int traite = code;
    Q_EMIT Touche_pressee(traite);
    if ((traite == touche_entree || traite == touche_echap) && traite == code) {
        QLineEdit::keyPressEvent(e);  // lets the window's default or cancel button act
        return;
    }
    Applique(traite);
    e->accept();
}

void Zone_saisie::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    if (!selection_a_l_entree) return;
    // The press of a click places the cursor after the focus came: its release selects.
    if (e->reason() == Qt::MouseFocusReason)
        selection_au_relachement = true;
    else if (e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason)
        selectAll();
}

void Zone_saisie::mouseReleaseEvent(QMouseEvent* e) {
    QLineEdit::mouseReleaseEvent(e);
    if (!selection_au_relachement) return;
    selection_au_relachement = false;
    if (!hasSelectedText()) selectAll();
}

void Zone_saisie::focusOutEvent(QFocusEvent* e) {
    selection_au_relachement = false;
    QLineEdit::focusOutEvent(e);
    if (e->reason() != Qt::PopupFocusReason) Q_EMIT Focus_perdu();
}

}  // namespace foundation
