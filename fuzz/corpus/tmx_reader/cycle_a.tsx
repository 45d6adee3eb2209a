<?xml version="1.0" encoding="UTF-8"?>
<tileset name="a" tilewidth="8" tileheight="8">
  <image source="tiles.png" width="32" height="16"/>
 <tileset firstgid="50" source="cycle_b.tsx"/>
</tileset>
