-- The sample database of `quarrin view`: 3,000 orders of 2004 to 2006.
-- Built with `sqlite3 orders.db < orders.sql`. The rows are made by the
-- recursive query below from the order number alone, so every build gives
-- the same database: no random numbers, no clock.

CREATE TABLE orders (
    OrderID   INTEGER PRIMARY KEY,
    Country   VARCHAR(20) NOT NULL,
    Customer  VARCHAR(40) NOT NULL,
    Amount    NUMERIC(10, 2) NOT NULL,
    Quantity  INTEGER NOT NULL,
    OrderDate DATE NOT NULL,
    ShipDate  DATE,            -- empty while the order waits
    Paid      BOOLEAN NOT NULL
);

WITH RECURSIVE
    numbers(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM numbers WHERE n < 3000),
    -- Each country takes a share of the orders: from lowest to below highest of 0..99.
    countries(name, lowest, highest) AS (VALUES
        ('USA', 0, 30), ('CAN', 30, 45), ('DEU', 45, 57), ('GBR', 57, 68),
        ('FRA', 68, 78), ('MEX', 78, 86), ('JPN', 86, 94), ('BRA', 94, 100)),
    given(k, name) AS (VALUES
        (0, 'Anna'), (1, 'Bruno'), (2, 'Chloé'), (3, 'Dmitri'), (4, 'Eve'), (5, 'Farid'),
        (6, 'Grace'), (7, 'Hiro'), (8, 'Ines'), (9, 'Jack'), (10, 'Keiko'), (11, 'Liam')),
    family(k, name) AS (VALUES
        (0, 'Adams'), (1, 'Becker'), (2, 'Costa'), (3, 'Dubois'), (4, 'Evans'),
        (5, 'Fischer'), (6, 'García'), (7, 'Hughes'), (8, 'O''Brien'), (9, 'Tanaka'))
INSERT INTO orders (OrderID, Country, Customer, Amount, Quantity, OrderDate, ShipDate, Paid)
SELECT
    10000 + n,
    countries.name,
    given.name || ' ' || family.name,
    round(5 + ((n * 7919) % 99991) / 100.0, 2),
    1 + (n * 31) % 20,
    date('2004-01-01', '+' || ((n * 13) % 1096) || ' days'),
    CASE WHEN n % 17 = 0 THEN NULL
         ELSE date('2004-01-01', '+' || ((n * 13) % 1096 + 1 + n % 9) || ' days') END,
    n % 3 <> 0
FROM numbers
JOIN countries ON (n * 37) % 100 >= countries.lowest AND (n * 37) % 100 < countries.highest
JOIN given ON given.k = (n * 7) % 12
JOIN family ON family.k = (n * 11 + n / 12) % 10;
