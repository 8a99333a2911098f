V,2.5,STAND1,Thinning plot,0,,1,0000,
T,Plot,0,3,0,,,,,,
T,Owner,1,10,,,,,,,,State,Private
T,Surveyor,2,6,,,,,,,
T,Date,3,8,,,,,,,
T,Latitude,5,9,4,,,,,,
E,Lot,0,2,0,,,,,,
E,Stand,1,8,,,,,,,,Pine,Mixed
M,Species,1,8,,,,,,,,,Pine,Spruce,Birch
M,Diameter,2,3,,50,999,,mm,,1,
M,Height,0,4,1,0,99,1,m,,1,
N,1
