V,2.5,PART,,0,,1,0000,
T,Plot,0,3,0,,,,,,
M,Species,1,8,,,,,,,,,Pine
M,Bad,70,1,,,,,,,,
M,Later,0,2,,,,,,,,
