<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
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
</context>
</TS>
