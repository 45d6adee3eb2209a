<?xml version="1.0" encoding="UTF-8"?>
<tileset name="b" tilewidth="8" tileheight="8">
  <image source="tiles.png" width="32" height="16"/>
 <tileset firstgid="90" source="cycle_a.tsx"/>
</tileset>
