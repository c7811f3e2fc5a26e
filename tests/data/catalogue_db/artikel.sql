-- A small catalogue database: the article table with active (-1) and inactive (0) articles.
CREATE TABLE Artikel (
  ArtikelNr TEXT,
  Bezeichnung TEXT,
  aktiv INTEGER
);
INSERT INTO Artikel VALUES ('W-100', 'Welle 20 mm', -1);
INSERT INTO Artikel VALUES ('F-200', 'Flansch DN 50', -1);
INSERT INTO Artikel VALUES ('L-300', 'Lagerbock', 0);
INSERT INTO Artikel VALUES ('Z-400', 'Zahnräder', -1);
