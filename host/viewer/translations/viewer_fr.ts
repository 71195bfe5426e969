<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>movrel::viewer::CellText</name>
    <message>
        <source>(%1 bytes)</source>
        <translation>(%1 octets)</translation>
    </message>
</context>
<context>
    <name>movrel::viewer::ViewerWindow</name>
    <message>
        <source>Selection:</source>
        <translation>Sélection :</translation>
    </message>
    <message>
        <source>Records</source>
        <translation>Enregistrements</translation>
    </message>
    <message>
        <source>%1 — %2 — Quarrin Viewer</source>
        <translation>%1 — %2 — Visionneuse Quarrin</translation>
    </message>
    <message>
        <source>Open Database</source>
        <translation>Ouvrir une base de données</translation>
    </message>
    <message>
        <source>SQLite databases (*.db *.sqlite *.sqlite3 *.db3);;All files (*)</source>
        <translation>Bases SQLite (*.db *.sqlite *.sqlite3 *.db3);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Open PostgreSQL Database</source>
        <translation>Ouvrir une base PostgreSQL</translation>
    </message>
    <message>
        <source>URL (postgresql://user@host:port/database):</source>
        <translation>URL (postgresql://utilisateur@hôte:port/base) :</translation>
    </message>
    <message>
        <source>&amp;Select Records…</source>
        <translation>&amp;Sélectionner des enregistrements…</translation>
    </message>
    <message>
        <source>Choose the conditions the records meet (Ctrl+R)</source>
        <translation>Choisir les conditions que remplissent les enregistrements (Ctrl+R)</translation>
    </message>
    <message>
        <source>Show &amp;All Records</source>
        <translation>&amp;Afficher tous les enregistrements</translation>
    </message>
    <message>
        <source>Clear the conditions: show every record (Ctrl+Shift+R)</source>
        <translation>Effacer les conditions : afficher chaque enregistrement (Ctrl+Maj+R)</translation>
    </message>
    <message>
        <source>Copy &amp;Formula</source>
        <translation>Copier la &amp;formule</translation>
    </message>
    <message>
        <source>Copy SQL &amp;WHERE</source>
        <translation>Copier le &amp;WHERE SQL</translation>
    </message>
    <message>
        <source>Show S&amp;election…</source>
        <translation>Afficher la s&amp;élection…</translation>
    </message>
    <message>
        <source>Show the whole selection text</source>
        <translation>Afficher tout le texte de la sélection</translation>
    </message>
    <message>
        <source>&amp;Open Database…</source>
        <translation>&amp;Ouvrir une base de données…</translation>
    </message>
    <message>
        <source>Open &amp;PostgreSQL Database…</source>
        <translation>Ouvrir une base &amp;PostgreSQL…</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;About Quarrin Viewer</source>
        <translation>À &amp;propos de la visionneuse Quarrin</translation>
    </message>
    <message>
        <source>&amp;Keyboard Shortcuts</source>
        <translation>&amp;Raccourcis clavier</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Records</source>
        <translation>&amp;Enregistrements</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>&amp;Table:</source>
        <translation>&amp;Table :</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(aucun)</translation>
    </message>
    <message>
        <source>(unknown)</source>
        <translation>(inconnue)</translation>
    </message>
    <message>
        <source>About Quarrin Viewer</source>
        <translation>À propos de la visionneuse Quarrin</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Quarrin Viewer %1&lt;/h3&gt;&lt;p&gt;Component module: %2&lt;/p&gt;&lt;p&gt;Language: %3&lt;/p&gt;</source>
        <translation>&lt;h3&gt;Visionneuse Quarrin %1&lt;/h3&gt;&lt;p&gt;Module du composant : %2&lt;/p&gt;&lt;p&gt;Langue : %3&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Click on a column header</source>
        <translation>Clic sur un en-tête de colonne</translation>
    </message>
    <message>
        <source>Sort by it; again: descending; a third time: unsorted</source>
        <translation>Trier selon elle ; encore : décroissant ; une troisième fois : non trié</translation>
    </message>
    <message>
        <source>Move to the next part of the window</source>
        <translation>Aller à la partie suivante de la fenêtre</translation>
    </message>
    <message>
        <source>Arrow keys</source>
        <translation>Touches fléchées</translation>
    </message>
    <message>
        <source>Move between the cells</source>
        <translation>Se déplacer entre les cellules</translation>
    </message>
    <message>
        <source>First, last record</source>
        <translation>Premier, dernier enregistrement</translation>
    </message>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>Raccourcis clavier</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Conditions not applied</source>
        <translation>Conditions non appliquées</translation>
    </message>
    <message>
        <source>Show All Records</source>
        <translation>Afficher tous les enregistrements</translation>
    </message>
    <message>
        <source>Select Records</source>
        <translation>Sélectionner des enregistrements</translation>
    </message>
    <message>
        <source>Measuring the columns…</source>
        <translation>Mesure des colonnes…</translation>
    </message>
    <message>
        <source>Measuring the columns was cancelled: the conditions are not applied</source>
        <translation>La mesure des colonnes a été annulée : les conditions ne sont pas appliquées</translation>
    </message>
    <message>
        <source>All records</source>
        <translation>Tous les enregistrements</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Sélection</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copier</translation>
    </message>
    <message>
        <source>%1 of %2 records</source>
        <translation>%1 sur %2 enregistrements</translation>
    </message>
    <message>
        <source>Count cancelled (of %1 records)</source>
        <translation>Comptage annulé (sur %1 enregistrements)</translation>
    </message>
    <message>
        <source>Counting records…</source>
        <translation>Comptage des enregistrements…</translation>
    </message>
    <message>
        <source>&amp;Save Selection…</source>
        <translation>&amp;Enregistrer la sélection…</translation>
    </message>
    <message>
        <source>Save the conditions in force to a file (Ctrl+S)</source>
        <translation>Enregistrer les conditions en vigueur dans un fichier (Ctrl+S)</translation>
    </message>
    <message>
        <source>Open Se&amp;lection…</source>
        <translation>Ouvrir une sé&amp;lection…</translation>
    </message>
    <message>
        <source>Apply the conditions saved in a file (Ctrl+O)</source>
        <translation>Appliquer les conditions enregistrées dans un fichier (Ctrl+O)</translation>
    </message>
    <message>
        <source>&amp;Recent Selections</source>
        <translation>Sélections &amp;récentes</translation>
    </message>
    <message>
        <source>Save Selection</source>
        <translation>Enregistrer la sélection</translation>
    </message>
    <message>
        <source>Open Selection</source>
        <translation>Ouvrir une sélection</translation>
    </message>
    <message>
        <source>Selection saved to %1</source>
        <translation>Sélection enregistrée dans %1</translation>
    </message>
    <message>
        <source>%1 does not fit the table %2; nothing of it was applied:
%3</source>
        <translation>%1 ne convient pas à la table %2 ; rien n’en a été appliqué :
%3</translation>
    </message>
    <message>
        <source>Selections (*.json);;All files (*)</source>
        <translation>Sélections (*.json);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Copy SQL with &amp;Values</source>
        <translation>Copier le SQL avec les &amp;valeurs</translation>
    </message>
    <message>
        <source>Copy a statement for the database&apos;s console, its values written in</source>
        <translation>Copier une instruction pour la console de la base, avec ses valeurs</translation>
    </message>
    <message>
        <source>E&amp;xport Rows…</source>
        <translation>E&amp;xporter les lignes…</translation>
    </message>
    <message>
        <source>Write the records shown to a CSV file</source>
        <translation>Écrire les enregistrements affichés dans un fichier CSV</translation>
    </message>
    <message>
        <source>&amp;Copy Rows</source>
        <translation>&amp;Copier les lignes</translation>
    </message>
    <message>
        <source>Exporting the records…</source>
        <translation>Exportation des enregistrements…</translation>
    </message>
    <message>
        <source>Export Rows</source>
        <translation>Exporter les lignes</translation>
    </message>
    <message>
        <source>Export cancelled: %1 was not written</source>
        <translation>Exportation annulée : %1 n’a pas été écrit</translation>
    </message>
    <message>
        <source>%1 records exported to %2</source>
        <translation>%1 enregistrements exportés vers %2</translation>
    </message>
    <message>
        <source>CSV files (*.csv);;All files (*)</source>
        <translation>Fichiers CSV (*.csv);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>The rows selected are not all read: select fewer rows, or use Export Rows.</source>
        <translation>Les lignes choisies ne sont pas toutes lues : choisissez-en moins ou exportez les lignes.</translation>
    </message>
    <message>
        <source>Copy SQL with Values</source>
        <translation>Copier le SQL avec les valeurs</translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) copied</source>
        <translation>
            <numerusform>%n enregistrement copié</numerusform>
            <numerusform>%n enregistrements copiés</numerusform>
        </translation>
    </message>
</context>
</TS>
