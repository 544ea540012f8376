<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>CatalogStore</name>
    <message>
        <source>Trending</source>
        <translation>Im Trend</translation>
    </message>
    <message>
        <source>Toys &amp; Figures</source>
        <translation>Spielzeug &amp; Figuren</translation>
    </message>
    <message>
        <source>Art Styles</source>
        <translation>Kunststile</translation>
    </message>
    <message>
        <source>Portraits</source>
        <translation>Porträts</translation>
    </message>
    <message>
        <source>Fun</source>
        <translation>Spaß</translation>
    </message>
    <message>
        <source>Couples &amp; Family</source>
        <translation>Paare &amp; Familie</translation>
    </message>
    <message>
        <source>Photo Tools</source>
        <translation>Foto-Tools</translation>
    </message>
</context>
</TS>
