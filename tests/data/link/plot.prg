V,2.5,PLOT,Test plot,0,1,1,0000,
T,Batch,0,2,0,,,,,,
T,Owner,1,10,,,,,,,,State,Private
E,Lot,0,2,0,,,,,,
M,Tree,0,4,0,1,9999,1,,,1,
M,Species,1,8,,,,,,,1,,Mänty,Kuusi
M,Läpimitta,2,3,0,70,650,1,mm,,1,
N,1
