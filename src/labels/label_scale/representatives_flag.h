#pragma once
// Whether a label goes to the sales representatives as a document: the ENVOI_COMMERCIAUX flag of
// the label-scale table VESTRIM_ECHELLE_ETIQ, on the label origin's connection (OraDatabaseOrigEtiq)
// whatever the factory's label origin, keyed by the open factory's site number and the label
// code, every language alike. The label choice of the transfer window writes it on the same
// connection.
#include <QString>

namespace labels {

// True when the label goes to the sales representatives. False for a mineral order's label (a
// code beginning with "CM", any case), without the label origin's connection, or when the table
// cannot be read (journaled). A label without a row gets one, flag set, and answers false this
// time: the next send of it goes to the representatives.
bool Verifie_envoi_commerciaux(const QString& code);

// True for the labels of orders with a mineral added at loading, which never go to the
// representatives.
bool Est_etiquette_commande_minerale(const QString& code);

}  // namespace labels
