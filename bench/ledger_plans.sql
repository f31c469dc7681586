-- The plans of the ledger queries the windows run, for a seeded book:
--   isql-fb -user SYSDBA build/bench-data/ledger-1000000/BASEDADOS.FDB -i bench/ledger_plans.sql
-- Each list and each period report should walk one index in the order it asks for.
SET PLANONLY ON;
SELECT * FROM CAIXA WHERE ENTRADA>0 and PAGAMENTO='S' and TIPOLANCAMENTO='C' ORDER BY ID_CAIXA desc;
SELECT * FROM CAIXA WHERE SAIDA>0 and PAGAMENTO='N' and TIPOLANCAMENTO='C' ORDER BY ID_CAIXA desc;
SELECT * from caixa where (datacaixa>='2020-06-01' and datacaixa<='2020-06-30') and TIPOLANCAMENTO='C' and entrada>0 and pagamento='S' order by datacaixa;
SELECT * from caixa where (datacaixa>='2020-06-01' and datacaixa<='2020-06-30') and TIPOLANCAMENTO='C' and entrada>0 and pagamento='S' order by nome, datacaixa;
SELECT * FROM CAIXA WHERE ENTRADA>0 and PAGAMENTO='S' and TIPOLANCAMENTO='C' and NOME LIKE '%ZZ%' ORDER BY ID_CAIXA DESC;
select * from caixa where (datacaixa>='2020-06-01' and datacaixa<='2020-06-30') and pagamento='S' Order by  datacaixa;
SELECT * FROM CAIXA WHERE datacaixa>='2020-06-01' and datacaixa<='2020-06-30' and TIPOLANCAMENTO='T' ORDER BY DATACAIXA DESC, id_caixa;
SELECT * from caixa WHERE (datacaixa='2020-06-03') and (pagamento='N') order by id;
select datacaixa, sum(SAIDA)total, sum(ENTRADA)total2 from caixa where (datacaixa>='2020-06-01' and datacaixa<='2020-06-30') and (PAGAMENTO='N') group by datacaixa order by datacaixa;
select * from caixa where (datacaixa>='2020-06-01') and (datacaixa<='2020-06-30') and pagamento='S' and conta='CAIXA' order by datacaixa, id_caixa;
select (sum(entrada)-sum(saida))saldoanterior from caixa where (datacaixa<'2020-06-01') and pagamento='S' and conta='CAIXA';
select sum(saida)total,sum(entrada)total2 FROM CAIXA where (datacaixa>='2020-06-01') and (datacaixa<='2020-06-30') and CONTA='CAIXA';
select sum(entrada-saida)saldocontainicial from CAIXA where contacaixa=1 and tipolancamento='I';
