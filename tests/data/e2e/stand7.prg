V,2.5,STAND7,Spruce stand,0,1,1,0000,
T,Stand,0,3,0,,,,,,
E,Plot,0,3,0,,,,,,
M,Tree,0,4,0,1,999,1,,,1,
M,Form,0,2,0,1,6,1,,,1,
M,Dia,2,3,,50,900,,mm,,1,
M,Species,1,7,,,,,,,,,Pine,Spruce,Birch
M,Height,0,3,0,2,45,1,m,,1,
